#include "app/projects.h"

#include "app/settings.h"
#include "project/project_paths.h"
#include "project/xml_file.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>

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

void Sort_Project_Names(QStringList& names) {
    // As a file manager lists folders: by the rules of the user's language ("Ölwerk" among
    // the O's), without regard to case, a run of digits by its number.
    QLocale locale;
    // The C locale compares code points: "Ölwerk" after "Zulauf", digits one by one.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // Names equal to the collator keep one fixed order.
    std::sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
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
