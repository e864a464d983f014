#pragma once

#include "checkout/checkout_result.h"

#include <QString>

#include <optional>

namespace lang {
class String_Table;
}

/// The last checkout of a project, saved in its folder for the commissioning report.
namespace checkout {

/// The file in a project's folder that holds its last saved checkout.
inline constexpr const char* Saved_Checkout_Name = "checkout.json";
QString Saved_Checkout_Path(const QString& project_folder);

/// Writes @p result as JSON to @p path atomically; an empty text when it was written, else
/// the message naming the file and the reason.
[[nodiscard]] QString Save_Checkout(const QString& path, const Result& result,
                                    const lang::String_Table& texts);

/// The saved checkout of a project: the result, or the reason it cannot be read; neither when
/// none was saved.
struct Saved_Checkout {
    std::optional<Result> result;
    QString error;
};
Saved_Checkout Read_Saved_Checkout(const QString& project_folder, const lang::String_Table& texts);

} // namespace checkout
