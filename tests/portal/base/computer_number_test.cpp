#include "common/platform/volume.h"
#include "portal/base/computer_number.h"
#include "portal/base/startup.h"
#include "tests/portal/support/portal_fixture.h"

#include <QDir>
#include <gtest/gtest.h>

using zentrova::portal::computerNumberFromSerial;

TEST(ComputerNumber, MatchesTheNumbersOtherInstallationsStored) {
    const struct {
        std::uint32_t serial;
        const char* number;
    } cases[] = {
        {0x12345678, "1234-5678"}, {0x1A2B3C4D, "1A2B-3C4D"}, {0x00120034, "12AA-34AA"},
        {0x0000FFFF, "1AAA-FFFF"}, {0x00010000, "1AAA-0AAA"}, {0x7FFEFFFF, "7FFF-FFFF"},
        {0xE4C1A2B0, "E4C1-A2B0"}, {0xFFFFFFFF, "FFFF-FFFF"}, {0x80010000, "8000-0AAA"},
        {0x00000000, "0AAA-0AAA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(computerNumberFromSerial(c.serial), QString::fromLatin1(c.number))
            << std::hex << c.serial;
}

TEST(ComputerNumber, OverflowingHighPartsKeepTheirLow16Bits) {
    const struct {
        std::uint32_t serial;
        const char* number;
    } cases[] = {
        {0x7FFF8000, "8000-8000"},
        {0x7FFFFFFF, "8000-FFFF"},
        {0x80000000, "7FFF-0AAA"},
        {0x80008000, "7FFF-8000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(computerNumberFromSerial(c.serial), QString::fromLatin1(c.number))
            << std::hex << c.serial;
    // Every serial of the range is well formed.
    for (std::uint64_t serial = 0x7FFF8000u; serial <= 0x80008000u; serial += 0x100u) {
        const QString number = computerNumberFromSerial(static_cast<std::uint32_t>(serial));
        ASSERT_EQ(number.size(), 9);
        ASSERT_EQ(number[4], QLatin1Char('-'));
    }
}

TEST(ComputerNumber, TheConfiguredSerialStandsInOnlyWhereNoSerialIdentifiesThePc) {
    zentrova::test::PortalFixture portal(QStringLiteral("1A2B3C4D"));
    const QString driveC = portal.context().hostPath(QStringLiteral("c:\\"));
    const std::optional<QString> measured = zentrova::portal::MakeComputerNumber(driveC);
    ASSERT_TRUE(measured.has_value());
    // One settings file copied to many Windows PCs must not give them one
    // number; where the volume's id is only a stand-in, the setting decides.
    EXPECT_EQ(zentrova::portal::computerNumberOfThisPc(portal.context()),
              zentrova::platform::volumeSerialMayBeConfigured() ? QStringLiteral("1A2B-3C4D")
                                                                : *measured);

    // A drive whose serial cannot be read takes the setting. On Windows drive C
    // is a real volume whose serial always reads.
    if (!zentrova::platform::volumeSerialMayBeConfigured())
        return;
    QDir(driveC).removeRecursively();
    EXPECT_EQ(zentrova::portal::computerNumberOfThisPc(portal.context()),
              QStringLiteral("1A2B-3C4D"));
}
