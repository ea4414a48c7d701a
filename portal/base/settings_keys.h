#pragma once

namespace zentrova::portal {

// A key of the per-user settings store: every key of the portal lies in the
// section "General Information" of one of three applications, which the
// course programs read under the same names.
struct SettingKey {
    const char* application;
    const char* key;
};

inline constexpr char kGeneralInformation[] = "General Information";

namespace keys {

// Corvane2013
inline constexpr SettingKey CorvaneServer{"Corvane2013", "Corvane_Server"};
inline constexpr SettingKey CorvaneServerNo{"Corvane2013", "Corvane_Server_No"};
inline constexpr SettingKey TutorCom{"Corvane2013", "TutorCom"};
inline constexpr SettingKey CctvOn{"Corvane2013", "CCTV_ON"};
inline constexpr SettingKey CorvaneUserID{"Corvane2013", "UserID"};
inline constexpr SettingKey CorvaneAcademyNo{"Corvane2013", "AcademyNo"};
inline constexpr SettingKey CorvaneAcademyType{"Corvane2013", "AcademyType"};
inline constexpr SettingKey CorvanePassword{"Corvane2013", "Password"};
inline constexpr SettingKey CorvaneSystem{"Corvane2013", "Corvane_System"};

// Brevanta
inline constexpr SettingKey BrevantaUserID{"Brevanta", "UserID"};
inline constexpr SettingKey BrevantaUserName{"Brevanta", "UserName"};
inline constexpr SettingKey BrevantaPassword{"Brevanta", "Password"};
inline constexpr SettingKey BrevantaAcademyType{"Brevanta", "AcademyType"};
inline constexpr SettingKey UpdateGo{"Brevanta", "UpdateGo_2014"};
inline constexpr SettingKey ScreenTheme{"Brevanta", "ZTV_Screen"};

// KestraUser
inline constexpr SettingKey KestraUserID{"KestraUser", "UserID"};
inline constexpr SettingKey KestraAcademyType{"KestraUser", "AcademyType"};

// Every key above, as the support report lists them.
inline constexpr SettingKey Every[] = {
    CorvaneServer,    CorvaneServerNo,   CorvaneSystem,       TutorCom,        CctvOn,
    CorvaneUserID,    CorvaneAcademyNo,  CorvaneAcademyType,  CorvanePassword, BrevantaUserID,
    BrevantaUserName, BrevantaPassword,  BrevantaAcademyType, UpdateGo,        ScreenTheme,
    KestraUserID,     KestraAcademyType,
};

} // namespace keys
} // namespace zentrova::portal
