// The class factory of a document class that other programs embed, as far as Linux has one. No
// container protocol exists here, so no object is ever requested: the server keeps what it was
// connected to and the registration it would write (the key tables with their symbols
// expanded), which the program can show or test, and writes nothing to the system.
#pragma once

#include <platform/string.h>
#include <platform/types.h>

#include <utility>
#include <vector>

class CDocTemplate;

struct RegistryEntry {
    LPCTSTR key;
    LPCTSTR value;
};

// What UpdateRegistry registers the class as.
enum OLE_APPTYPE { OAT_INPLACE_SERVER = 0, OAT_SERVER = 1, OAT_CONTAINER = 2, OAT_INSERTABLE_SERVER = 5 };

class COleTemplateServer {
public:
    // clsid in its registry form ("{xxxxxxxx-...}"); bMultiInstance FALSE: one running program
    // serves every object.
    void ConnectTemplate(LPCTSTR lpszClsid, CDocTemplate* pDocTemplate, BOOL bMultiInstance);
    // Registers every connected factory with the system: nothing to do on Linux.
    static BOOL RegisterAll();
    // Expands the tables (a null key ends each) with the symbols %1 class id, %2 program id, %3 program path, %4 short type name, %5 long type
    // name, %6 application name, %7 icon index: the first table's keys are kept only where the
    // key is not there yet, the second's always.
    BOOL UpdateRegistry(OLE_APPTYPE nAppType, const RegistryEntry* pRegister, const RegistryEntry* pOverwrite);

    CString m_strClsid;
    CDocTemplate* m_pDocTemplate = nullptr;
    BOOL m_bMultiInstance = FALSE;
    // The registration as it stands after UpdateRegistry: key, value.
    std::vector<std::pair<CString, CString>> m_registry;
};
