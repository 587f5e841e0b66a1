// The task pool, the local remote configuration and the dependency check: work on workers,
// fetched values visible only once activated, what each server answer leaves in the fetch
// information, and the check's answer from the content it depends on.
#include <fstream>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/platform/Network.h"
#include "engine/services/LocalAppServices.h"
#include "engine/services/LocalRemoteConfig.h"

namespace {

using engine::FetchFailureReason;
using engine::FetchStatus;
using engine::LocalRemoteConfig;
using engine::TaskStatus;

std::filesystem::path TempDir(const std::string& name) {
    // The process id keeps test processes that run at the same time out of each other's files. The
    // directory is emptied first, so files left under the same name can't leak into a test.
    auto dir = std::filesystem::temp_directory_path() /
               ("inkguard-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(TaskTest, ContinuationsRunOnWorkersAndCarryFaults) {
    engine::TaskPool pool(2);
    std::thread::id main = std::this_thread::get_id(), ranOn;
    // The return type is spelled out because a lambda that only throws would otherwise return
    // void, and this is meant to be a task with a value.
    engine::Task failing = pool.Run([]() -> int { throw std::runtime_error("no server"); });
    // The continuation runs although its task faulted, and gets that task to read the error from.
    // It writes ranOn by reference, so ranOn may only be read once next has been waited for.
    engine::Task next = failing.ContinueWith([&](const engine::Task& t) {
        ranOn = std::this_thread::get_id();
        EXPECT_EQ(t.error(), "no server");
    });
    ASSERT_TRUE(next.Wait());
    EXPECT_TRUE(failing.IsFaulted());
    EXPECT_TRUE(next.IsCompleted());
    EXPECT_NE(ranOn, main);
    // A continuation attached after the end still runs; one that throws faults its task.
    engine::Task late =
        failing.ContinueWith([](const engine::Task&) { throw std::logic_error("x"); });
    // Wait tells whether the task has ended, not whether it went well, so it is true for a faulted
    // task too.
    ASSERT_TRUE(late.Wait());
    EXPECT_EQ(late.status(), TaskStatus::Faulted);
    EXPECT_EQ(pool.Run([] { return 42; })
                  .ContinueWith([](const engine::Task& t) { EXPECT_EQ(t.value(), 42); })
                  .Wait(),
              true);
}

class LocalRemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override { dir = TempDir("remote"); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The pool is a member, so it outlives the configurations that the tests create as locals on
    // top of it.
    engine::TaskPool pool{2};
    std::filesystem::path dir;
};

TEST_F(LocalRemoteConfigTest, FetchedValuesCountOnceActivatedAndStayForTheNextRun) {
    // The stream is a temporary: it is closed, and the text is on disk, by the end of this
    // statement and before the fetch reads the file.
    std::ofstream(dir / "remote_config.json") << R"({"ads_countdown_time": 40, "extra": "12"})";
    {
        // The inner block ends this object's life before the next one is made, which stands in for
        // a restart of the program.
        LocalRemoteConfig remote(pool, dir);
        EXPECT_THROW(remote.GetLong("ads_countdown_time"), std::runtime_error);
        ASSERT_TRUE(remote.FetchAsync(std::chrono::seconds(0)).Wait());
        EXPECT_EQ(remote.Info().lastFetchStatus, FetchStatus::Success);
        EXPECT_EQ(remote.fetchedValues()["ads_countdown_time"], 40) << "the data dir's file wins";
        // The fetched 40 is already in fetchedValues, but reading still throws: a fetch alone must
        // not change what the game sees.
        EXPECT_THROW(remote.GetLong("ads_countdown_time"), std::runtime_error);
        engine::Task activate = remote.ActivateAsync();
        ASSERT_TRUE(activate.Wait());
        EXPECT_EQ(activate.value(), 1);
        EXPECT_EQ(remote.GetLong("ads_countdown_time"), 40);
        EXPECT_EQ(remote.GetLong("extra"), 12) << "a whole number in text reads as a number";
    }
    // This object neither fetches nor activates, so its 40 can only come from what the first one
    // saved in the directory.
    LocalRemoteConfig next(pool, dir);
    EXPECT_EQ(next.GetLong("ads_countdown_time"), 40);
    // Text counts as a number only if it reads as one: "12" gave 12 above, while "soon" throws
    // instead of giving 0.
    next.SetActiveValues({{"word", "soon"}});
    EXPECT_THROW(next.GetLong("word"), std::runtime_error);
}

TEST_F(LocalRemoteConfigTest, EachServerAnswerLeavesItsFetchInformation) {
    // One row per answer the server can be set to give. The reason is compared only where the
    // status is Failure, so in the other rows it is just a filler. Pending completes its task
    // although nothing has been fetched.
    struct Case {
        const char* name;
        LocalRemoteConfig::Outcome outcome;
        TaskStatus task;
        FetchStatus status;
        FetchFailureReason reason;
    } cases[] = {
        {"success", LocalRemoteConfig::Outcome::Success, TaskStatus::Completed,
         FetchStatus::Success, FetchFailureReason::Invalid},
        {"failure", LocalRemoteConfig::Outcome::Failure, TaskStatus::Faulted, FetchStatus::Failure,
         FetchFailureReason::Error},
        {"throttled", LocalRemoteConfig::Outcome::Throttled, TaskStatus::Faulted,
         FetchStatus::Failure, FetchFailureReason::Throttled},
        {"pending", LocalRemoteConfig::Outcome::Pending, TaskStatus::Completed,
         FetchStatus::Pending, FetchFailureReason::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty path means no data directory, yet a successful fetch must still bring values,
        // as the last check of the loop requires.
        LocalRemoteConfig remote(pool, {});
        remote.SetOutcome(c.outcome, std::chrono::seconds(90));
        engine::Task fetch = remote.FetchAsync(std::chrono::seconds(0));
        ASSERT_TRUE(fetch.Wait());
        EXPECT_EQ(fetch.status(), c.task);
        engine::FetchInfo info = remote.Info();
        EXPECT_EQ(info.lastFetchStatus, c.status);
        if (c.status == FetchStatus::Failure) {
            EXPECT_EQ(info.lastFetchFailureReason, c.reason);
        }
        if (c.reason == FetchFailureReason::Throttled) {
            auto left = info.throttledEndTime - std::chrono::system_clock::now();
            // The throttling was set to 90 s; asking for more than 80 leaves ten seconds of slack
            // for a slow machine.
            EXPECT_GT(left, std::chrono::seconds(80));
            // Until then the server is not asked again: the end stays where it was.
            EXPECT_TRUE(remote.FetchAsync(std::chrono::seconds(0)).Wait());
            // Had the second fetch reached the server, the end would have been counted again from
            // a later moment and the two times would differ.
            EXPECT_EQ(remote.Info().throttledEndTime, info.throttledEndTime);
        }
        // Only success may leave values behind; a failed or pending fetch leaves the set empty.
        EXPECT_EQ(remote.fetchedValues().empty(), c.status != FetchStatus::Success);
    }
    LocalRemoteConfig offline(pool, {});
    engine::Network::SetReachableOverride(false);
    ASSERT_TRUE(offline.FetchAsync(std::chrono::seconds(0)).Wait());
    // The override is lifted only after the wait, because the fetch runs on a worker and may look
    // at the network at any time until then.
    engine::Network::SetReachableOverride(std::nullopt);
    EXPECT_EQ(offline.Info().lastFetchFailureReason, FetchFailureReason::Error);
}

TEST_F(LocalRemoteConfigTest, ShutdownEndsAFetchStillWaitingForItsServer) {
    LocalRemoteConfig remote(pool, {});
    // The server would take 30 s and the wait below gives up after 2, so the test passes only if
    // Shutdown cuts the waiting short. The task then ends as faulted rather than staying open for
    // ever.
    remote.SetFetchLatency(std::chrono::seconds(30));
    engine::Task fetch = remote.FetchAsync(std::chrono::seconds(0));
    remote.Shutdown();
    ASSERT_TRUE(fetch.Wait(std::chrono::seconds(2)));
    EXPECT_TRUE(fetch.IsFaulted());
}

TEST(LocalAppServicesTest, DependsOnTheRemoteConfigurationFile) {
    engine::TaskPool pool(1);
    auto dir = TempDir("deps");
    // The content directory is shared by the whole process, so the old one is kept and put back at
    // the end for the tests that follow.
    auto saved = engine::Resources::contentDir();
    engine::Resources::setContentDir(dir);
    engine::LocalAppServices services(pool);
    auto check = [&] {
        engine::Task t = services.CheckAndFixDependenciesAsync();
        EXPECT_TRUE(t.Wait());
        // A task carries a plain integer, so the status travels as its number and is cast back
        // here.
        return static_cast<engine::DependencyStatus>(t.value());
    };
    EXPECT_EQ(check(), engine::DependencyStatus::UnavailableMissing);
    // The array is never closed, so the file is there but doesn't parse: that is Invalid, not
    // Missing.
    std::ofstream(dir / "remote_config.json") << "[1, 2";
    EXPECT_EQ(check(), engine::DependencyStatus::UnavailableInvalid);
    // Opening the stream again truncates the file. An empty object is enough for Available; the
    // check asks for a readable file, not for particular keys.
    std::ofstream(dir / "remote_config.json") << "{}";
    EXPECT_EQ(check(), engine::DependencyStatus::Available);
    // The content is still good at this point, so the next answer shows that a forced status wins
    // over the check.
    services.ForceStatus(engine::DependencyStatus::UnavailableUpdating);
    EXPECT_EQ(check(), engine::DependencyStatus::UnavailableUpdating);
    engine::Resources::setContentDir(saved);
    std::filesystem::remove_all(dir);
}

}  // namespace
