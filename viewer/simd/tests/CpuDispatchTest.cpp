/*
 * Checks how CPU feature bits become a dispatch level from 0 to 5 and which status goes with it.
 * The rule is tested on bare masks, then through InitCpuDispatch on the real processor and on fake
 * ones. The level lives in the global g_cpuLevel, so tests that change it must put it back.
 */
#include "CpuDispatch.h"

#include "SimdTestSupport.h"

namespace {

TEST(CpuDispatch, LevelRule)
{
    // The highest level whose condition holds wins: 5 needs AVX with usable YMM state, 4 SSE4.1, 3
    // MOVBE with SSSE3, 2 SSSE3 and 1 SSE3. Otherwise it is 0 with a warning.
    struct Case {
        uint64_t mask;
        int32_t level;
        SimdStatus status;
    } cases[] = {
        {CpuAvx | CpuAvxUsable | CpuSse41 | CpuSsse3 | CpuSse3, 5, SimdOk},
        {CpuAvx | CpuSse41 | CpuSse3, 4, SimdOk},  // YMM state not saved by the system
        {CpuAvxUsable | CpuSse3, 1, SimdOk},
        {CpuSse41, 4, SimdOk},
        {CpuMovbe | CpuSsse3 | CpuSse3, 3, SimdOk},
        {CpuMovbe | CpuSse3, 1, SimdOk},           // MOVBE without SSSE3
        {CpuSsse3, 2, SimdOk},
        {CpuSse3, 1, SimdOk},
        {CpuMmx | CpuSse | CpuSse2 | CpuMovbe, 0, SimdWarnCpuNotSupported},
    };
    for (const Case& c : cases) {
        SimdStatus status = 99;
        EXPECT_EQ(CpuLevelFromFeatures(c.mask, &status), c.level) << std::hex << c.mask;
        EXPECT_EQ(status, c.status);
    }
}

class CpuDispatchInit : public ::testing::Test {
protected:
    // The fake source must be gone before dispatch is set up again, or its level would stay in the
    // global for later tests.
    void TearDown() override
    {
        SetCpuidSourceForTesting(nullptr);
        InitCpuDispatch();
    }
};

TEST_F(CpuDispatchInit, ThisMachineGetsTheLevelOfItsFeatures)
{
    uint64_t mask = 0;
    DetectCpuFeatures(&mask);
    SimdStatus ruleStatus;
    int32_t level = CpuLevelFromFeatures(mask, &ruleStatus);
    SimdStatus status = InitCpuDispatch();
    EXPECT_EQ(g_cpuLevel, level);
    EXPECT_EQ(status, IsGenuineIntelCpu() ? ruleStatus : SimdWarnNotIntel);
    EXPECT_TRUE(IsCpuLevelRunnable(SimdBodyIndex()));
    EXPECT_LE(SimdBodyIndex(), g_cpuLevel);
}

TEST_F(CpuDispatchInit, VendorDecidesOnlyTheResult)
{
    // Bits 0, 9 and 19 of ecx are SSE3, SSSE3 and SSE4.1; 3u << 27 sets OSXSAVE and AVX. An xcr0
    // of 2 lacks the YMM bit, so the level stays 4; with 6 it is 5.
    struct Case {
        const char* vendor;
        uint32_t ecx;
        uint64_t xcr0;
        int32_t level;
        SimdStatus status;
    } cases[] = {
        {"AuthenticAMD", 1u | (1u << 9) | (1u << 19), 0, 4, SimdWarnNotIntel},
        {"GenuineIntel", 1u | (1u << 9) | (1u << 19), 0, 4, SimdOk},
        {"GenuineIntel", 1u | (1u << 19) | (3u << 27), 2, 4, SimdOk},
        {"GenuineIntel", 1u | (1u << 19) | (3u << 27), 6, 5, SimdOk},
        {"GenuineIntel", 0, 0, 0, SimdWarnCpuNotSupported},
        {"CentaurHauls", 0, 0, 0, SimdWarnNotIntel},
    };
    for (const Case& c : cases) {
        FakeCpu cpu(c.vendor, 7, c.ecx, 0, c.xcr0);
        cpu.Install();
        EXPECT_EQ(InitCpuDispatch(), c.status) << c.vendor << std::hex << c.ecx;
        EXPECT_EQ(g_cpuLevel, c.level);
        // The bodies chosen are always ones this machine can run.
        EXPECT_TRUE(IsCpuLevelRunnable(SimdBodyIndex()));
        EXPECT_LE(SimdBodyIndex(), c.level);
    }
}

TEST(CpuDispatch, TestSwitchRefusesLevelsOutOfReach)
{
    int32_t saved = g_cpuLevel;
    EXPECT_FALSE(SetCpuLevelForTesting(-1));
    EXPECT_FALSE(SetCpuLevelForTesting(6));
    EXPECT_EQ(g_cpuLevel, saved);
    ASSERT_TRUE(SetCpuLevelForTesting(0));
    EXPECT_EQ(g_cpuLevel, 0);
    EXPECT_EQ(SimdBodyIndex(), 0);
    // Asks about the machine, not about the level in force, which is 0 here.
    EXPECT_TRUE(IsCpuLevelRunnable(1));
    SetCpuLevelForTesting(saved);
}

}  // namespace
