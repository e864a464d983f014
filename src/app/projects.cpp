#include "app/projects.h"

#include "app/settings.h"
#include "project/project_paths.h"
#include "project/xml_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace app {

namespace {

// The converter family's tool has always treated names case-insensitively for a-z only.
QChar Fold_Ascii(QChar c) {
    return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c;
}

bool Same_Ignoring_Ascii_Case(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (Fold_Ascii(a[i]) != Fold_Ascii(b[i]))
            return false;
    return true;
}

} // namespace

bool Escapes_Projects_Folder(const QString& name) {
    return name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/') ||
           name.contains(u'\\') || name.contains(QDir::separator());
}

bool Unfit_Project_Name(const QString& name) {
    return Escapes_Projects_Folder(name) || project::Has_Control_Character(name);
}

int Create_Project(Session_State& state, const QString& name) {
    if (name.isEmpty())
        return 107;
    // A name of blanks only makes a folder that looks nameless in every list.
    if (Unfit_Project_Name(name) || name.trimmed().isEmpty())
        return 105;
    const QString folder = QDir(state.Projects_Folder).filePath(name);
    if (QFileInfo::exists(folder))
        return 106;
    if (!QDir().mkdir(folder))
        return 105;
    QDir().mkpath(project::Project_Paths::In_Folder(folder).Bin_Folder);
    state.Project_Name = name;
    state.Project_Folder = folder;
    Set_Files(state);
    return 0;
}

QStringList Load_Existing_Configuration(const QString& projects_folder) {
    QStringList names;
    QDirIterator it(projects_folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        names << it.fileName();
    }
    return names;
}

namespace {

bool Is_Ascii_Digit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The run of digits of @p text from @p at, without its leading zeros; @p at moves past it.
QStringView Number_Run(const QString& text, qsizetype& at) {
    const qsizetype start = at;
    while (at < text.size() && Is_Ascii_Digit(text[at]))
        ++at;
    QStringView digits = QStringView(text).mid(start, at - start);
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.mid(1);
    return digits;
}

// -1, 0 or 1: letters compared case-folded, digit runs by their value.
int Natural_Compare(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (Is_Ascii_Digit(a[i]) && Is_Ascii_Digit(b[j])) {
            const QStringView x = Number_Run(a, i);
            const QStringView y = Number_Run(b, j);
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int order = x.compare(y); order != 0)
                return order < 0 ? -1 : 1;
            continue;
        }
        const char32_t x = a[i].toCaseFolded().unicode();
        const char32_t y = b[j].toCaseFolded().unicode();
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    const qsizetype rest_a = a.size() - i;
    const qsizetype rest_b = b.size() - j;
    if (rest_a != rest_b)
        return rest_a < rest_b ? -1 : 1;
    return 0;
}

} // namespace

void Sort_Project_Names(QStringList& names) {
    // Names equal but for case or leading zeros keep one fixed order.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = Natural_Compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
}

int Search_Open_Conf(const QStringList& names, const QString& name) {
    for (int i = 0; i < names.size(); ++i)
        if (Same_Ignoring_Ascii_Case(names[i], name))
            return i;
    return -1;
}

void Open_Chosen_Project(Session_State& state, const QString& name) {
    state.Project_Name = name;
    state.Project_Folder = name.isEmpty() ? QString() : QDir(state.Projects_Folder).filePath(name);
    Set_Files(state);
}

QString Active_Project_Folder_Name(const Session_State& state) {
    if (!state.Project_Active())
        return {};
    const QString prefix = state.Projects_Folder + u'/';
    return state.Project_Folder.startsWith(prefix) ? state.Project_Folder.mid(prefix.size())
                                                   : QFileInfo(state.Project_Folder).fileName();
}

} // namespace app
