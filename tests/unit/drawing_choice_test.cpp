#include "case_name.h"
#include "drawing_choice.h"
#include "machine_graphics.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace {
struct Machine {
    const char* what;
    bool renderNode;
    const char* renderer; // nullptr: no OpenGL context could be made
    Drawing expected;
};

std::ostream& operator<<(std::ostream& out, const Machine& machine) {
    return out << machine.what;
}

// The probe a machine answers with; counts how often OpenGL was asked, which loads its driver.
struct ProbeOf {
    explicit ProbeOf(const Machine& machine) : machine(machine) {}
    GraphicsProbe probe() {
        return {[this] { return machine.renderNode; },
                [this] {
                    ++openGlAsked;
                    return std::string(machine.renderer ? machine.renderer : "");
                }};
    }
    Machine machine;
    int openGlAsked = 0;
};

class DrawingChoice : public ::testing::TestWithParam<Machine> {};

// A Qt Quick variable of the user's, or none, kept across a case.
class SavedVariable {
public:
    explicit SavedVariable(const char* name) : m_name(name) {
        if (const char* value = std::getenv(name))
            m_value = value;
        unsetenv(name);
    }
    ~SavedVariable() {
        if (m_value)
            setenv(m_name, m_value->c_str(), 1);
        else
            unsetenv(m_name);
    }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_value;
};

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}
} // namespace

TEST_P(DrawingChoice, SoftwareOnlyWhereNoGpuDraws) {
    ProbeOf machine(GetParam());
    EXPECT_EQ(chooseDrawing(machine.probe()), GetParam().expected);
    if (!GetParam().renderNode) {
        EXPECT_EQ(machine.openGlAsked, 0) << "no GL driver is loaded where there is no GPU";
    }
}

TEST_P(DrawingChoice, TheEnvironmentSaysTheChoiceAndAUsersChoiceStands) {
    const SavedVariable backend("QT_QUICK_BACKEND");
    const SavedVariable integration("QT_XCB_GL_INTEGRATION");
    {
        ProbeOf machine(GetParam());
        applyDrawingChoice(machine.probe());
        if (GetParam().expected == Drawing::Software) {
            EXPECT_EQ(variable("QT_QUICK_BACKEND"), "software");
            EXPECT_EQ(variable("QT_XCB_GL_INTEGRATION"), "none");
        } else {
            EXPECT_EQ(variable("QT_QUICK_BACKEND"), std::nullopt) << "Qt's default";
            EXPECT_EQ(variable("QT_XCB_GL_INTEGRATION"), std::nullopt);
        }
    }
    for (const char* chosen : {"rhi", "software", ""}) {
        setenv("QT_QUICK_BACKEND", chosen, 1);
        unsetenv("QT_XCB_GL_INTEGRATION");
        ProbeOf machine(GetParam());
        applyDrawingChoice(machine.probe());
        EXPECT_EQ(variable("QT_QUICK_BACKEND"), chosen);
        EXPECT_EQ(variable("QT_XCB_GL_INTEGRATION"), std::nullopt);
        EXPECT_EQ(machine.openGlAsked, 0) << "the machine is not probed for a choice made";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Machines, DrawingChoice,
    ::testing::Values(
        Machine{"no render node", false, nullptr, Drawing::Software},
        Machine{"no render node, yet a GL of its own", false, "NVIDIA GeForce GTX 1080/PCIe/SSE2",
                Drawing::Software},
        Machine{"a render node and no OpenGL", true, nullptr, Drawing::Software},
        Machine{"llvmpipe", true, "llvmpipe (LLVM 15.0.6, 256 bits)", Drawing::Software},
        Machine{"softpipe", true, "softpipe", Drawing::Software},
        Machine{"SwiftShader", true, "SwiftShader Device (Subzero)", Drawing::Software},
        Machine{"an Intel GPU", true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)",
                Drawing::QtDefault},
        // LLVM in the name is the shader compiler of a GPU's driver, not llvmpipe.
        Machine{"an AMD GPU", true, "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)",
                Drawing::QtDefault},
        Machine{"an NVIDIA GPU", true, "NVIDIA GeForce GTX 1080/PCIe/SSE2", Drawing::QtDefault},
        Machine{"a virtual GPU", true, "virgl (Intel(R) UHD Graphics 620)", Drawing::QtDefault}),
    [](const ::testing::TestParamInfo<Machine>& info) { return caseName(info.param.what); });

// A folder standing in for /dev/dri, with the files the case names.
class RenderNodes : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/pelorin-dri.XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    void make(const char* name) { std::ofstream(m_folder / name) << ""; }

    std::filesystem::path m_folder;
};

TEST_F(RenderNodes, OnlyARenderNodeCounts) {
    EXPECT_FALSE(hasOpenableRenderNode(m_folder)) << "an empty folder";
    EXPECT_FALSE(hasOpenableRenderNode(m_folder / "missing")) << "no folder";
    make("card0");
    make("by-path");
    EXPECT_FALSE(hasOpenableRenderNode(m_folder)) << "a display node is not for drawing";
    make("renderD128");
    EXPECT_TRUE(hasOpenableRenderNode(m_folder));
}

// Mesa's software renderer, asked for, stands in for a machine without a GPU: what the probe
// gets from a real OpenGL driver is read as one.
TEST(MachineGraphics, OpenGlDrawnByTheCpuIsReadAsSoftware) {
    const SavedVariable forced("LIBGL_ALWAYS_SOFTWARE");
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    const std::string renderer = eglRendererName();
    ASSERT_FALSE(renderer.empty()) << "no OpenGL context through EGL";
    EXPECT_TRUE(isSoftwareRenderer(renderer)) << renderer;
}
