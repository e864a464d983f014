#pragma once

#include <QWidget>

#include <array>

class QLineEdit;

namespace project {

/// @brief A converter address typed in four boxes, one byte each, with small "." labels
/// between them. The boxes take what is typed, without a length limit: the dialog's checks
/// name a byte outside 0..255 when OK is pressed. The key "." is never typed: it moves the focus on
/// to the next box, after the fourth box to the first box of the address chained after this one,
/// when that box can take the focus. Ctrl+V of a whole dotted address fills the four boxes at once.
class IP_Address_Edit : public QWidget {
    Q_OBJECT

public:
    using Boxes = std::array<QLineEdit*, 4>;
    using Texts = std::array<QString, 4>;

    /// The boxes are named @p name followed by 1 to 4 ("E_IP" gives "E_IP1" .. "E_IP4").
    explicit IP_Address_Edit(const QString& name, QWidget* parent = nullptr);

    /// The four boxes, first byte first (for their hints and focus).
    const Boxes& Octets() const { return boxes_; }
    /// The four texts as they stand, nothing trimmed or checked.
    Texts Octet_Texts() const;
    void Set_Octet_Texts(const Texts& texts);
    /// The four texts joined by "." as typed.
    QString Address() const;
    /// "." in the fourth box moves on to the first box of @p next (null: it is only swallowed).
    void Chain_To(IP_Address_Edit* next) { next_ = next; }

    /// True for the text of one byte: up to three decimal digits, 0..255.
    static bool Is_Octet(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Move_On(size_t from);
    bool Paste_Address();

    Boxes boxes_{};
    IP_Address_Edit* next_ = nullptr;
};

} // namespace project
