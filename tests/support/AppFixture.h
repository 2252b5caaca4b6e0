// The fixture for tests that need an application: a fresh application object per test, the
// program's resources, every service replaced by its fake, and the settings in a private
// temporary file that RestartProfileStore reads again as a new run would.
#pragma once

#include <platform/profile.h>
#include <platform/winapp.h>
#include <platform_testing/fake_services.h>
#include <resources/Resources.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class AppFixture : public ::testing::Test {
protected:
    // The application object a test runs with; a fixture for a subsystem may make its own kind.
    virtual std::unique_ptr<CWinApp> CreateApp() { return std::make_unique<CWinApp>("Tolva2"); }

    void SetUp() override
    {
        std::string templ = (std::filesystem::temp_directory_path() / "tolva2-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        m_tempDir = templ;
        RegisterTolva2Resources();
        m_pFakes = std::make_unique<platform_testing::FakeServices>();
        RestartProfileStore();
        m_pApp = CreateApp();
        m_pApp->SetRegistryKey("Merivant");
    }

    void TearDown() override
    {
        m_pApp.reset();
        SetProfileStore(nullptr);
        m_pStore.reset();
        m_pFakes.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_tempDir, ec);
    }

    // Drops the store and reads the settings file afresh.
    void RestartProfileStore()
    {
        SetProfileStore(nullptr);
        m_pStore = std::make_unique<ProfileStore>(ProfilePath().c_str());
        SetProfileStore(m_pStore.get());
    }

    std::string ProfilePath() const { return (m_tempDir / "Merivant" / "Tolva2.conf").string(); }
    std::string TempPath(const char* name) const { return (m_tempDir / name).string(); }

    platform_testing::FakeServices& Fakes() { return *m_pFakes; }
    CWinApp* App() { return m_pApp.get(); }

    std::filesystem::path m_tempDir;
    std::unique_ptr<platform_testing::FakeServices> m_pFakes;
    std::unique_ptr<ProfileStore> m_pStore;
    std::unique_ptr<CWinApp> m_pApp;
};
