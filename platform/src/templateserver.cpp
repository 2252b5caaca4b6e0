/*
 * Builds the registry entries of an OLE server and keeps them in memory. ConnectTemplate stores
 * the class id and document template; UpdateRegistry then replaces the marks %1 to %7 in two entry
 * tables with these, the program's path and its name. ConnectTemplate therefore has to run first.
 */
#include <platform/doctemplate.h>
#include <platform/templateserver.h>
#include <platform/winapp.h>

#include <QCoreApplication>

#include "qtstring.h"

void COleTemplateServer::ConnectTemplate(LPCTSTR lpszClsid, CDocTemplate* pDocTemplate, BOOL bMultiInstance)
{
    m_strClsid = lpszClsid ? lpszClsid : "";
    m_pDocTemplate = pDocTemplate;
    m_bMultiInstance = bMultiInstance;
}

BOOL COleTemplateServer::RegisterAll()
{
    return TRUE;
}

BOOL COleTemplateServer::UpdateRegistry(OLE_APPTYPE, const RegistryEntry* pRegister, const RegistryEntry* pOverwrite)
{
    CString symbols[8];
    symbols[1] = m_strClsid;
    if (m_pDocTemplate) {
        m_pDocTemplate->GetDocString(symbols[2], CDocTemplate::regFileTypeId);
        m_pDocTemplate->GetDocString(symbols[4], CDocTemplate::fileNewName);
        m_pDocTemplate->GetDocString(symbols[5], CDocTemplate::regFileTypeName);
    }
    if (QCoreApplication::instance())
        symbols[3] = PathFromQString(QCoreApplication::applicationFilePath());
    symbols[6] = AfxGetAppName();
    symbols[7] = "1";
    // With {id} as the class id, "CLSID\%1" becomes "CLSID\{id}". A % not followed by 1 to 7 is
    // copied as it is, and inserted text is not expanded again.
    auto expand = [&](LPCTSTR psz) {
        CString out;
        for (const char* p = psz ? psz : ""; *p; ++p) {
            if (p[0] == '%' && p[1] >= '1' && p[1] <= '7') {
                out += symbols[p[1] - '0'];
                ++p;
            } else
                out += *p;
        }
        return out;
    };
    auto find = [this](const CString& key) {
        for (auto& entry : m_registry)
            if (entry.first == key)
                return &entry;
        return static_cast<std::pair<CString, CString>*>(nullptr);
    };
    // This table leaves a key that is already there alone; the one after it replaces the value.
    // Each ends at a null key.
    for (const RegistryEntry* e = pRegister; e && e->key; ++e) {
        CString key = expand(e->key);
        if (!find(key))
            m_registry.emplace_back(key, expand(e->value));
    }
    for (const RegistryEntry* e = pOverwrite; e && e->key; ++e) {
        CString key = expand(e->key);
        if (auto* entry = find(key))
            entry->second = expand(e->value);
        else
            m_registry.emplace_back(key, expand(e->value));
    }
    return TRUE;
}
