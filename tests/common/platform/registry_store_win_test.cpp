/*
 * Checks the settings store against the real registry of the current user. Tests write through the
 * store and read back both through it and through the Windows API, or plant raw values and read
 * them through the store, so that a mistake shared by the store's reading and writing still shows.
 * The fixture gives each test its own application key and deletes that key's whole tree at the
 * end.
 */
#include "common/platform/settings_store.h"
#include "tests/support/temp_env.h"

#include <windows.h>

#include <QUuid>
#include <gtest/gtest.h>
#include <optional>

using zentrova::platform::SettingsStore;

namespace {

// The trailing backslash matters: application names are appended directly, and the destructor
// deletes the path built this way.
const QString kRoot = QStringLiteral("Software\\VB and VBA Program Settings\\");
const QString kSection = QStringLiteral("General Information");

// The result is a temporary, so its c_str() is valid only until the end of the full expression.
// The calls below therefore build it inside their argument lists.
std::wstring wide(const QString& text) {
    return text.toStdWString();
}

// The user's store is the registry, where the course programs read it; each
// test has an application of its own, removed afterwards.
class RegistryStore : public ::testing::Test {
protected:
    // The body runs before the members are destroyed, so app is still usable here. Registry names
    // ignore case, so keys written under app.toUpper() or app.toLower() go too.
    ~RegistryStore() override { RegDeleteTreeW(HKEY_CURRENT_USER, wide(kRoot + app).c_str()); }

    // A value as another program sees it: its registry type and its text.
    struct Raw {
        DWORD type;
        QString text;
    };
    // Returns nothing when the value is missing or does not fit the buffer, so it suits short
    // values only: 510 bytes hold 254 characters and a terminator.
    std::optional<Raw> raw(const QString& application, const QString& section,
                           const QString& key) const {
        wchar_t data[256] = {};
        // One character is held back from the size passed in. As the array starts zeroed, the text
        // ends in a null even for a value that is not a string.
        DWORD bytes = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        // RRF_NOEXPAND keeps environment references in the text as stored, and RRF_RT_ANY lets a
        // wrong type be reported rather than refused.
        if (RegGetValueW(
                HKEY_CURRENT_USER, wide(kRoot + application + QLatin1Char('\\') + section).c_str(),
                wide(key).c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type, data, &bytes) != ERROR_SUCCESS)
            return std::nullopt;
        return Raw{type, QString::fromWCharArray(data)};
    }

    // Stores exactly the bytes given and adds no terminator, which lets a test plant values the
    // store would not write. ASSERT_EQ needs a void function and leaves only this helper, so the
    // calling test carries on after a failure.
    void writeRaw(const QString& key, DWORD type, const void* data, DWORD bytes) {
        HKEY handle = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER,
                                  wide(kRoot + app + QLatin1Char('\\') + kSection).c_str(), 0,
                                  nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(handle, wide(key).c_str(), 0, type, static_cast<const BYTE*>(data), bytes);
        RegCloseKey(handle);
    }

    // Id128 gives 32 hex digits without braces or hyphens.
    const QString app = QStringLiteral("ZentrovaTest") + QUuid::createUuid().toString(QUuid::Id128);
    // Has to stay above store: members are initialised in order of declaration, so the environment
    // is already set when openUserStore() runs.
    zentrova::test::ScopedEnv noFile{"ZENTROVA_SETTINGS_FILE", QString()};
    std::unique_ptr<SettingsStore> store = SettingsStore::openUserStore();
};

} // namespace

TEST_F(RegistryStore, ValuesLandWhereTheCourseProgramsReadThemAndSurviveVerbatim) {
    // The second value holds characters that a line-based settings format would have to escape.
    // The fourth is 40003 characters long, far beyond the buffer in raw(), so it is checked
    // through the store alone.
    const struct {
        const char* key;
        QString value;
    } cases[] = {
        {"UserID", QStringLiteral("S1001")},
        {"UserName", QStringLiteral("홍길동 = a;b\\c\r\nline [x]")},
        {"AcademyType", QString()}, // cleared keys hold the empty text, not nothing
        {"ZTV_Screen", QString(40000, QChar(0xD55C)) + QStringLiteral("end")},
        {"이름", QStringLiteral("값")},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromUtf8(c.key);
        store->WriteSetting(app, kSection, key, c.value);
        // The default differs from every value written, so a lost value cannot pass as a stored
        // one. For the cleared key a null and an empty QString compare equal, but "default" does
        // not.
        EXPECT_EQ(store->ReadSetting(app, kSection, key, QStringLiteral("default")), c.value)
            << c.key;
    }
    const auto seen = raw(app, kSection, QStringLiteral("UserName"));
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->type, DWORD(REG_SZ));
    // Relies on UserName staying the second row of the table.
    EXPECT_EQ(seen->text, cases[1].value);
}

TEST_F(RegistryStore, NamesIgnoreLetterCaseAndTheLastWriteWins) {
    store->WriteSetting(app.toUpper(), QStringLiteral("general information"),
                        QStringLiteral("userid"), QStringLiteral("first"));
    // Differs from the first write only in letter case, so it must replace that value instead of
    // adding another beside it.
    store->WriteSetting(app.toLower(), QStringLiteral("GENERAL INFORMATION"),
                        QStringLiteral("UserID"), QStringLiteral("second"));
    EXPECT_EQ(store->ReadSetting(app, kSection, QStringLiteral("USERID")),
              QStringLiteral("second"));
    EXPECT_EQ(raw(app, kSection, QStringLiteral("UserId")).value().text, QStringLiteral("second"));
}

TEST_F(RegistryStore, MissingKeysAndNonTextValuesGiveTheDefault) {
    store->WriteSetting(app, kSection, QStringLiteral("Present"), QStringLiteral("x"));
    const DWORD number = 42;
    writeRaw(QStringLiteral("TutorCom"), REG_DWORD, &number, sizeof number);
    // Two characters, 4 bytes, with no null at the end. The store must take the length from the
    // registry and return "12" without reading past it.
    const wchar_t unterminated[] = {L'1', L'2'};
    writeRaw(QStringLiteral("Written elsewhere"), REG_SZ, unterminated, sizeof unterminated);

    // The first three rows fail at one level each: application, section, key. "Present" exists
    // under the right application and section, so those rows cannot pass merely for want of the
    // key. The number 42 is not turned into "42" but counts as absent.
    const struct {
        QString application;
        QString section;
        const char* key;
        QString expected;
    } cases[] = {
        {app + QStringLiteral("Missing"), kSection, "Present", QStringLiteral("default")},
        {app, QStringLiteral("Other Section"), "Present", QStringLiteral("default")},
        {app, kSection, "Missing", QStringLiteral("default")},
        {app, kSection, "TutorCom", QStringLiteral("default")},
        {app, kSection, "Written elsewhere", QStringLiteral("12")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store->ReadSetting(c.application, c.section, QString::fromUtf8(c.key),
                                     QStringLiteral("default")),
                  c.expected)
            << c.key;

    // Writing text over a number replaces it with text.
    store->WriteSetting(app, kSection, QStringLiteral("TutorCom"), QStringLiteral("7"));
    EXPECT_EQ(store->ReadSetting(app, kSection, QStringLiteral("TutorCom")), QStringLiteral("7"));
    // The type is checked as well as the text, since other programs read the value by its registry
    // type.
    EXPECT_EQ(raw(app, kSection, QStringLiteral("TutorCom")).value().type, DWORD(REG_SZ));
}
