// A fresh application object for each test, with the sheet program's currency and character
// class strings, so that counters and tables never depend on the order tests run in.
#pragma once

#include <document/TolvaDoc.h>
#include <platform/resources.h>
#include <shell/TolvaApp.h>
#include <support/AppFixture.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace doctest {

// The application fixture with the sheet program's application object and its start-up data.
class AppTest : public AppFixture {
protected:
    std::unique_ptr<CWinApp> CreateApp() override { return std::make_unique<CTolvaApp>(); }
    void SetUp() override
    {
        AppFixture::SetUp();
        SetLocaleService(&locale);
        SetMemoryService(&memory);
        app = static_cast<CTolvaApp*>(App());
        app->InitSharedData();
    }
    void TearDown() override
    {
        app = nullptr;
        SetMemoryService(&Fakes().memory);
        SetLocaleService(&Fakes().locale);
        AppFixture::TearDown();
    }
    // A sheet typed and shown with ".", "," and ",", whatever the test machine's locale says.
    std::unique_ptr<CTolvaDoc> MakePlainSheet()
    {
        auto pDoc = std::make_unique<CTolvaDoc>();
        pDoc->m_chDecimal = '.';
        pDoc->m_chThousands = ',';
        pDoc->m_chList = ',';
        app->m_chDecimal = '.';
        app->m_chThousands = ',';
        app->m_chList = ',';
        return pDoc;
    }
    void SetLocale(const char* pszDecimal, const char* pszThousands, const char* pszIntlSymbol)
    {
        auto set = [this](LCTYPE t, const char* v) {
            if (*v)
                locale.Set(t, v);
            else
                locale.Remove(t);
        };
        set(LOCALE_SDECIMAL, pszDecimal);
        set(LOCALE_STHOUSAND, pszThousands);
        set(LOCALE_SINTLSYMBOL, pszIntlSymbol);
    }
    // Forgets the beeps and boxes so far and puts the fake box and beep back in place of any
    // service a test installed.
    void ResetServices()
    {
        Fakes().beep.m_types.clear();
        Fakes().boxes.m_shown.clear();
        SetBeepService(&Fakes().beep);
        SetMessageBoxService(&Fakes().boxes);
    }
    int BeepCount() { return Fakes().beep.Count(); }
    std::vector<std::string> MessageBoxTexts()
    {
        std::vector<std::string> texts;
        for (const platform_testing::ShownBox& b : Fakes().boxes.m_shown)
            texts.emplace_back(b.text.c_str());
        return texts;
    }
    // The boxes shown next get these answers in turn, then their default button.
    void SetMessageBoxAnswers(const std::vector<int>& answers)
    {
        for (int a : answers)
            Fakes().boxes.Answer(a);
    }
    platform_testing::FakeLocale locale;
    platform_testing::FakeMemory memory;
    CTolvaApp* app = nullptr;
};

// A fresh application with one sheet, released before the application goes.
class SheetAppTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        doc = std::make_unique<CTolvaDoc>();
    }
    void TearDown() override
    {
        doc.reset();
        AppTest::TearDown();
    }
    std::unique_ptr<CTolvaDoc> doc;
};

// Little-endian bytes written by hand, for archive fixtures.
class Bytes {
public:
    Bytes& W(unsigned v) { b.push_back(BYTE(v)); b.push_back(BYTE(v >> 8)); return *this; }
    Bytes& D(unsigned long v) { for (int i = 0; i < 4; ++i) b.push_back(BYTE(v >> (8 * i))); return *this; }
    Bytes& B(unsigned v) { b.push_back(BYTE(v)); return *this; }
    Bytes& F(double d)
    {
        unsigned long long u;
        std::memcpy(&u, &d, 8);
        for (int i = 0; i < 8; ++i)
            b.push_back(BYTE(u >> (8 * i)));
        return *this;
    }
    Bytes& S(const char* s)
    {
        std::size_t n = std::strlen(s);
        b.push_back(BYTE(n));
        b.insert(b.end(), s, s + n);
        return *this;
    }
    Bytes& Raw(const Bytes& o) { b.insert(b.end(), o.b.begin(), o.b.end()); return *this; }
    std::vector<BYTE> b;
};

// The bytes a memory file holds.
inline std::vector<BYTE> FileBytes(const CMemFile& f)
{
    return std::vector<BYTE>(f.GetData(), f.GetData() + f.GetLength());
}

} // namespace doctest
