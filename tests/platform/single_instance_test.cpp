#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "TestSupport.h"

using testing_support::ChildProcess;
using testing_support::RunProgram;
using testing_support::TempDir;

TEST(SingleInstance, ASecondCopyRaisesTheFirstAndExits)
{
    TempDir runtime;
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    std::map<std::string, std::string> env = {{"XDG_RUNTIME_DIR", runtime.Path().string()}};
    const std::string program = QUILLMOOR_PROGRAM_instance_program;

    // Alone, a second copy finds the name free.
    EXPECT_EQ(RunProgram(program, {"second"}, env).exitCode, 1);

    ChildProcess first(program, {"first"}, env);
    // Wait until the first copy listens.
    auto socket = runtime.Path() / "QuillmoorTestWindowClass.sock";
    for (int i = 0; i < 500 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::exists(socket));

    testing_support::ProcessResult second = RunProgram(program, {"second"}, env);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    testing_support::ProcessResult result = first.Wait(40);
    EXPECT_EQ(result.exitCode, 0) << "the first copy did not see the raise request: " << result.output;

    // Once the first copy has ended, the name is free again and its socket is gone.
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_EQ(RunProgram(program, {"second"}, env).exitCode, 1);
}
