// The program started headless with every service faked, for tests of the start-up, the frames
// and the file commands: Start runs the whole start-up with the given arguments, Restart begins
// a new run over the same settings.
#pragma once

#include <support/AppFixture.h>
#include <support/CalculatorStandIn.h>

#include <calculator/Calculator.h>
#include <document/LineRef.h>
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <shell/MainFrame.h>
#include <shell/TolvaApp.h>

#include <platform/doctemplate.h>
#include <platform/startup.h>
#include <platform_testing/input.h>

#include <string>
#include <vector>

namespace shelltest {

using platform_testing::DrainMessages;

// The application with the tests' calculator in place of the one the program does not have yet.
class CalculatorApp : public CTolvaApp {
public:
    CCalculator* CreateCalculator(const CalculatorSettings& cs) override
    {
        return new CalculatorStandIn(cs.nColor, cs.nSize, cs.nMode, cs.bShow, cs.nLeft, cs.nTop);
    }
};

class StartupTest : public AppFixture {
protected:
    std::unique_ptr<CWinApp> CreateApp() override { return std::make_unique<CalculatorApp>(); }
    CalculatorStandIn* calculator() { return static_cast<CalculatorStandIn*>(app()->m_pCalculator); }
    void TearDown() override
    {
        EndRun();
        SetSocketStartFails(FALSE);
        SetOleStartFails(FALSE);
        AppFixture::TearDown();
    }

    CTolvaApp* app() { return static_cast<CTolvaApp*>(App()); }
    CMainFrame* frame() { return dynamic_cast<CMainFrame*>(app()->m_pMainWnd); }

    // Starts the program with these arguments after its name.
    BOOL Start(std::vector<const char*> args = {})
    {
        std::vector<char*> argv{const_cast<char*>("tolva2")};
        for (const char* a : args)
            argv.push_back(const_cast<char*>(a));
        app()->SetProgramArgs(int(argv.size()), argv.data());
        BOOL bStarted = app()->InitInstance();
        DrainMessages();
        return bStarted;
    }
    // The run ends without the close's questions; the recent-file list is written as at exit.
    void EndRun()
    {
        if (!m_pApp)
            return;
        if (app()->m_pMainWnd)
            app()->m_pMainWnd->DestroyWindow();
        DrainMessages();
        app()->ExitInstance();
    }
    // A new run of the program over the same settings.
    void Restart()
    {
        EndRun();
        m_pApp.reset();
        RestartProfileStore();
        m_pApp = CreateApp();
        Fakes().help.m_calls.clear();
        Fakes().boxes.m_shown.clear();
    }
    void WriteInt(const char* section, const char* entry, int n) { App()->WriteProfileInt(section, entry, n); }
    int OpenDocuments() { return app()->GetOpenDocumentCount(); }
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const auto& b : Fakes().boxes.m_shown)
            texts.emplace_back(b.text.c_str());
        return texts;
    }
    CTolvaDoc* OnlyDoc()
    {
        CDocTemplate* pTemplate = nullptr;
        POSITION pos = app()->GetFirstDocTemplatePosition();
        if (pos)
            pTemplate = app()->GetNextDocTemplate(pos);
        if (!pTemplate)
            return nullptr;
        POSITION docPos = pTemplate->GetFirstDocPosition();
        return docPos ? dynamic_cast<CTolvaDoc*>(pTemplate->GetNextDoc(docPos)) : nullptr;
    }
    // Puts a number (and operator) into a line as the editor's commit leaves it; with bCommit the
    // line recalculates, and its tape with it.
    static void PutNumber(CTolvaDoc& doc, int nColumn, int nLine, const char* pszOp, const char* pszNumber,
                          BOOL bCommit = FALSE)
    {
        LineRef line(doc.GetLineAt(nColumn, nLine));
        line->m_strNumber = pszNumber;
        line->m_strTokens.Empty();
        line->m_nState &= ~(LSF_REFS_ENCODED | LSF_NUMBER_BLANK);
        if (!*pszNumber)
            line->m_nState |= LSF_NUMBER_BLANK;
        line->m_nState |= LSF_TEXT_CHANGED;
        if (std::string(pszOp) == "=")
            line->EvaluateText();
        line->m_strOp = pszOp;
        line->ParseOperator(FALSE);
        line->m_strOpDisplay = line->m_strOp;
        if (bCommit) {
            line->MarkDirty();
            line->Recalculate(FIELD_NUMBER, FALSE, TRUE);
        }
    }
    // A sheet file with one number in A1, saved by a sheet of its own.
    std::string MakeSheetFile(const char* name)
    {
        std::string path = TempPath(name);
        CTolvaDoc doc;
        PutNumber(doc, 1, 1, "", "42", TRUE);
        EXPECT_TRUE(doc.OnSaveDocument(path.c_str()));
        return path;
    }
};

} // namespace shelltest
