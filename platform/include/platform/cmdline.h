// The command line as the class library reads it: at most one file name and the standard
// switches, written "-name" or "/name" (a "/name" that is an existing file is the file, so Linux
// paths stay paths; "--" ends the switches):
//   -Embedding, -Automation   started by another program (no container speaks to us on Linux)
//   -p <file>                 print the file
//   -pt <file> <printer> <driver> <port>
//   -dde                      a shell command follows by DDE (none comes on Linux)
//   -Unregister, -Unregserver remove the program's file types
// Switch names are compared without regard to case; unknown switches are ignored.
#pragma once

#include <platform/string.h>
#include <platform/types.h>

#include <vector>

class CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 };

    virtual ~CCommandLineInfo() = default;
    // One argument: bFlag when it was a switch (pszParam is then its name without the leading
    // "-" or "/"); bLast for the last argument.
    virtual void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    ShellCommand m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

private:
    void ParseLast(BOOL bLast);
};

// Hands each argument to rCmdInfo.ParseParam, deciding which are switches.
void ParseCommandLineArgs(const std::vector<CString>& args, CCommandLineInfo& rCmdInfo);
