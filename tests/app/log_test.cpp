/*
 * Checks what the log writers put into their files, byte for byte, and that a log that cannot be
 * opened is passed over quietly. Each test points the log paths into a temporary folder, calls a
 * writer and reads the file back; a path changed in the middle of a test applies to the next call.
 */
#include "app/log.h"

#include <gtest/gtest.h>

#include "app/folders.h"
#include "board/fen.h"
#include "test_temp_env.h"

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        mutable_app_folders().main_log_path = env.work() + "/Tarnwick.log";
        mutable_app_folders().egdb_log_path = env.work() + "/egdb.log";
    }
    std::string main_log() const { return TempEnv::read_file(env.work() + "/Tarnwick.log"); }

    TempEnv env;
};

}  // namespace

TEST_F(LogTest, WritersAppendWithoutAddingAnything) {
    log_printf("search threads: %d\n", 4);
    log_printf("%s", "no line end");
    // A null format must write nothing and must not crash.
    log_printf(nullptr);
    EXPECT_EQ(main_log(), "search threads: 4\nno line end");
    // egdb_log takes plain text, not a format, so percent signs reach the file unchanged.
    egdb_log("100% loaded\n");
    egdb_log("again %d\n");
    EXPECT_EQ(TempEnv::read_file(env.work() + "/egdb.log"), "100% loaded\nagain %d\n");
}

TEST_F(LogTest, UnwritableLogIsSkipped) {
    mutable_app_folders().main_log_path = env.work() + "/missing/Tarnwick.log";
    mutable_app_folders().egdb_log_path = env.work();  // a folder
    log_printf("dropped\n");
    egdb_log("dropped\n");
    log_board(Position());
    log_position(Position(), WHITE);
    EXPECT_FALSE(std::filesystem::exists(env.work() + "/missing"));
}

TEST_F(LogTest, PositionLine) {
    Position p;
    int side = 0;
    // Zero means the text was parsed; ASSERT stops here because p and side are meaningless
    // otherwise.
    ASSERT_EQ(fen_to_position("B:W31,K45:BK7,12", p, side), 0);
    log_position(p, side);
    EXPECT_EQ(main_log(), "[FEN \"" + position_to_fen(p, side) + "\"]\n\n");
}

TEST_F(LogTest, BoardDiagram) {
    Position p;
    int side = 0;
    ASSERT_EQ(fen_to_position("W:W31,K50:BK1,2,20", p, side), 0);
    log_board(p);
    // Squares run five to a row from the top: 20 is the last of row four and 31 the first of row
    // seven. Capitals are kings.
    EXPECT_EQ(main_log(),
              "\n\n"
              " B b - - - \n"
              "- - - - - \n"
              " - - - - - \n"
              "- - - - b \n"
              " - - - - - \n"
              "- - - - - \n"
              " w - - - - \n"
              "- - - - - \n"
              " - - - - - \n"
              "- - - - W \n"
              "\n");
}
