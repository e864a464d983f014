#pragma once

#include "app/main_window.h"
#include "app/projects.h"
#include "app/session_state.h"
#include "app/settings.h"
#include "support/scripted_prompt.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QTemporaryDir>

/// @brief What every test of a table editor dialog starts from: a fresh session for each test
/// function, its project files named in a temporary folder (none of them written yet), a
/// prompt that records every message and answers from a script, and a new dialog. A test
/// class derives from it and calls Start_Dialog from init() and Stop_Dialog from cleanup().
template <typename Dialog> class Table_Editor_Fixture {
protected:
    void Start_Dialog() {
        state_ = app::Session_State();
        state_.SW_Code = QStringLiteral("VX20417");
        state_.ParGen_File = dir_.filePath(QStringLiteral("ParGen.xml"));
        state_.HART_Variables_File = dir_.filePath(QStringLiteral("HART_Variables.xml"));
        state_.BACnet_Slave_File = dir_.filePath(QStringLiteral("BACnet_Slave.xml"));
        for (const QString& file :
             {state_.ParGen_File, state_.HART_Variables_File, state_.BACnet_Slave_File})
            QFile::remove(file);
        prompt_.Clear();
        dialog_ = new Dialog({state_, prompt_});
    }

    void Stop_Dialog() {
        delete dialog_;
        dialog_ = nullptr;
    }

    /// The text of a cell as its editor shows it.
    static QString Cell_Text(const QAbstractItemModel& model, int row, int column) {
        return model.data(model.index(row, column), Qt::EditRole).toString();
    }

    QTemporaryDir dir_;
    app::Session_State state_;
    Scripted_Prompt prompt_;
    Dialog* dialog_ = nullptr;
};

/// @brief The main window on a new project "Plant" in a temporary program folder: the way the
/// user reaches a dialog through its step. Created is the answer of Create_Project (0: made).
struct Main_Window_Fixture {
    QTemporaryDir program;
    app::Session_State state;
    int created = Start(state, program.path());
    Scripted_Prompt prompt;
    app::TFQuillonFirmWare window{state, prompt};

private:
    static int Start(app::Session_State& session, const QString& folder) {
        app::Start_Session(session, folder);
        return app::Create_Project(session, QStringLiteral("Plant"));
    }
};
