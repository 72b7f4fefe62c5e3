#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/EngineFixture.h"
#include "engine/sdk/ScratchDataDir.h"
#include "parvo/hypercasual/debug/FileWriter.h"
#include "parvo/hypercasual/debug/SaveDataPathUtil.h"

using Parvo::HyperCasual::FileWriter;
using Parvo::HyperCasual::SaveDataPathUtil;

namespace {

std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FileWriterTest : public EngineTest {
protected:
    void RunUntilIdle(FileWriter& writer) {
        for (int frame = 0; frame < 6000 && writer.Busy(); ++frame) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_FALSE(writer.Busy());
    }
    ScratchDataDir dir;
};

}  // namespace

// Writes asked for from several threads at once run one at a time, in the order they were
// queued: each callback comes on the frame loop, sees its own content in the file (the next
// write has not started), and the file ends with the last content.
TEST_F(FileWriterTest, WritesRunOneAtATimeInQueueOrder) {
    FileWriter writer;
    const std::filesystem::path shared = SaveDataPathUtil::MakeFullPath("shared.txt");
    EXPECT_EQ(shared.parent_path(), dir.Path());

    std::mutex mutex;
    std::vector<std::string> queued, completed;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                const std::string content = "thread " + std::to_string(t) + " write " + std::to_string(i) +
                                            std::string(std::size_t(1000 * (i % 3)), 'x');
                std::lock_guard lock(mutex);  // so the queue order is known
                queued.push_back(content);
                writer.SaveAsync(shared, content, [&, content](const FileWriter::Failure& failure) {
                    EXPECT_FALSE(failure);
                    EXPECT_EQ(Contents(shared), content);
                    completed.push_back(content);
                });
            }
        });
    for (std::thread& t : threads) t.join();
    RunUntilIdle(writer);
    EXPECT_EQ(completed, queued);
    EXPECT_EQ(Contents(shared), queued.back());
}

// Failures reach the callbacks and the queue goes on; a read gives the whole file, or none.
TEST_F(FileWriterTest, FailuresGoToCallbacksAndReadsReturnTheFile) {
    FileWriter writer;
    std::vector<std::string> results;
    writer.SaveAsync(dir.Path() / "no-such-folder/file.bin", std::string("x"), [&](const FileWriter::Failure& f) {
        results.push_back(f ? "failed: " + *f : "ok");
    });
    const std::vector<char> bytes = {'a', '\0', 'b'};
    writer.SaveAsync(dir.Path() / "data.bin", bytes, [&](const FileWriter::Failure& f) { results.push_back(f ? "failed" : "ok"); });
    std::optional<std::vector<char>> read, missing;
    bool missingFailed = false;
    RunUntilIdle(writer);
    writer.LoadBinaryAsync(dir.Path() / "data.bin", [&](auto b, const FileWriter::Failure&) { read = std::move(b); });
    writer.LoadBinaryAsync(dir.Path() / "absent.bin", [&](auto b, const FileWriter::Failure& f) {
        missing = std::move(b);
        missingFailed = f.has_value();
    });
    RunUntilIdle(writer);

    ASSERT_EQ(results.size(), 2u);
    EXPECT_NE(results[0].find("no-such-folder/file.bin"), std::string::npos) << results[0];
    EXPECT_EQ(results[1], "ok");
    EXPECT_EQ(read, bytes);
    EXPECT_FALSE(missing);
    EXPECT_TRUE(missingFailed);
}
