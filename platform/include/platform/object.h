// CObject: the root of the layer's classes, with run-time class information, dynamic creation
// (for document templates and serial classes) and serialisation through an archive.
#pragma once

#include <platform/types.h>

// Gives each class that uses these macros one static record holding its name, size, schema,
// creator and a pointer to its base's record. The DECLARE macros put the record and a virtual
// getter into the class, and the matching IMPLEMENT macros define them. The base pointers form a
// chain ending at CObject, and the getter finds an object's record through a plain CObject
// pointer.
class CArchive;
class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                  // 0xFFFF: not serial
    CObject* (*m_pfnCreateObject)(); // null: not dynamically creatable
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

class CObject {
public:
    virtual ~CObject() = default;
    // A derived class without a DECLARE macro inherits this getter's nearest override, so its
    // objects report a base's record.
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& ar);
    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    BOOL IsSerializable() const;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// The name is pasted, so it must be unqualified: RUNTIME_CLASS(CMenu) becomes
// (&CMenu::classCMenu).
#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// Leaves the access public, so members written after it need their own specifier.
#define DECLARE_DYNAMIC(class_name)                                                               \
public:                                                                                           \
    static const CRuntimeClass class##class_name;                                                 \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                             \
    DECLARE_DYNAMIC(class_name)                                                                   \
    static CObject* CreateObject();

// Declares nothing extra: only the schema passed to IMPLEMENT_SERIAL makes a class serial, so that
// must not be 0xFFFF.
#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

// Belongs in one source file, since a second definition would break linking.
#define IMPLEMENT_RUNTIMECLASS_(class_name, base_name, schema, pfn)                              \
    const CRuntimeClass class_name::class##class_name = {#class_name, int(sizeof(class_name)),   \
                                                         schema, pfn, RUNTIME_CLASS(base_name)};  \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_name)                                                  \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_name, 0xFFFF, nullptr)

// The creator needs a default constructor and a non-abstract class; the caller owns the new
// object.
#define IMPLEMENT_DYNCREATE(class_name, base_name)                                                \
    CObject* class_name::CreateObject() { return new class_name; }                               \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_name, schema)                                           \
    CObject* class_name::CreateObject() { return new class_name; }                               \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_name, schema, class_name::CreateObject)
