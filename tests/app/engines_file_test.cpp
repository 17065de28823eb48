/*
 * Checks how the list of external engines turns into ini text and back, and how it is saved and
 * loaded beside the settings. The text tests call the parser and formatter on strings, while the
 * EnginesFileTest fixture works on real files under a TempEnv. Together they hold two rules: a
 * list that passes the storable check comes back unchanged, and a refused save leaves the stored
 * file alone.
 */
#include "app/engines_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "app/settings_store.h"
#include "test_temp_env.h"

namespace {

// The values sit where the text form could lose something: an equals sign inside an argument and
// inside a parameter value, an empty last argument, and an empty parameter value, which must
// differ from a missing parameter.
ExternalEngine hub_engine() {
    return {"Tarnwick (Hub)", "/opt/tw/bin/tarnwick-cli", {"hub", "--weights", "a b=c.bin", ""},
            {{"hash", "64"}, {"book", "false"}, {"egdb", ""}, {"book-mode", "best = good"}}};
}

// Brackets in the name and blanks around the program and the parameter value must survive, so the
// parser may neither trim values nor end a name at the first bracket.
ExternalEngine other_engine() { return {"Other ]engine[", " /usr/games/other ", {}, {{"threads", " 2 "}}}; }

class EnginesFileTest : public ::testing::Test {
protected:
    std::string folder() const { return settings_folder(); }
    TempEnv env;
};

}  // namespace

TEST(ExternalEnginesText, ReadsSectionsAndSkipsWhatItDoesNotKnow) {
    // Line endings are mixed and the last line has none. Repeated argument lines add up, while a
    // repeated program or param key replaces the earlier value, so First ends with /bin/first2 and
    // hash 32. Sections without a program or a name are dropped, and the second First changes
    // nothing.
    const std::string text =
        "; comment\n"
        "program=/before/any/section\n"
        "[First]\r\n"
        "program=/bin/first\r\n"
        "argument=--one\n"
        "colour=red\n"
        "not a key line\n"
        "  # indented comment\n"
        "param.hash=16\n"
        "param.=ignored\n"
        "argument= two \n"
        "param.hash=32\n"
        "  program  =/bin/first2\n"
        "[No program]\n"
        "argument=x\n"
        "[]\n"
        "program=/bin/nameless\n"
        "[First]\n"
        "program=/bin/again\n"
        "  [Last]  \n"
        "program=/bin/last";
    const std::vector<ExternalEngine> engines = parse_external_engines(text);
    ASSERT_EQ(engines.size(), 2u);
    EXPECT_EQ(engines[0], (ExternalEngine{"First", "/bin/first2", {"--one", " two "}, {{"hash", "32"}}}));
    EXPECT_EQ(engines[1], (ExternalEngine{"Last", "/bin/last", {}, {}}));
}

TEST(ExternalEnginesText, StorableEnginesComeBackUnchanged) {
    const std::vector<ExternalEngine> engines{hub_engine(), other_engine()};
    ASSERT_TRUE(external_engines_storable(engines));
    EXPECT_EQ(parse_external_engines(format_external_engines(engines)), engines);
    EXPECT_TRUE(parse_external_engines(format_external_engines({})).empty());
}

TEST(ExternalEnginesText, RefusesWhatWouldNotComeBack) {
    auto changed = [](auto change) {
        ExternalEngine engine = hub_engine();
        change(engine);
        return engine;
    };
    // One change per entry, so that a refusal has one cause. A second hash, for example, would
    // replace the value 64 on reading, and a carriage return at the end of a line would be lost.
    // The name use belongs to the section that holds the engine choice.
    const std::vector<ExternalEngine> refused{
        changed([](ExternalEngine &e) { e.name.clear(); }),
        changed([](ExternalEngine &e) { e.name = " padded"; }),
        changed([](ExternalEngine &e) { e.name = "two\nlines"; }),
        changed([](ExternalEngine &e) { e.program.clear(); }),
        changed([](ExternalEngine &e) { e.program += "\r"; }),
        changed([](ExternalEngine &e) { e.arguments.push_back("a\nb"); }),
        changed([](ExternalEngine &e) { e.params.emplace_back("", "1"); }),
        changed([](ExternalEngine &e) { e.params.emplace_back("a=b", "1"); }),
        changed([](ExternalEngine &e) { e.params.emplace_back(" hash", "1"); }),
        changed([](ExternalEngine &e) { e.params.emplace_back("hash", "1"); }),
        changed([](ExternalEngine &e) { e.params.emplace_back("size", "1\n2"); }),
        changed([](ExternalEngine &e) { e.name = "use"; }),
    };
    // The unchanged engine must pass, or the refusals below would prove nothing.
    ASSERT_TRUE(external_engine_storable(hub_engine()));
    for (const ExternalEngine &engine : refused) {
        SCOPED_TRACE(format_external_engines({engine}));
        EXPECT_FALSE(external_engine_storable(engine));
        // One bad engine spoils the list, even beside a good one.
        EXPECT_FALSE(external_engines_storable({other_engine(), engine}));
    }
    EXPECT_FALSE(external_engines_storable({hub_engine(), other_engine(), hub_engine()}));
}

TEST_F(EnginesFileTest, SavedBesideTheSettingsAndReadBack) {
    // A missing file is no error: no engines and no problem text.
    EXPECT_TRUE(load_engines().engines.empty());
    EXPECT_EQ(load_engines().problem, "");
    ASSERT_TRUE(save_engines({hub_engine(), other_engine()}));
    EXPECT_TRUE(std::filesystem::is_regular_file(env.home() + "/.config/Quillfen/Tarnwick International/engines.ini"));
    const EnginesLoad load = load_engines();
    EXPECT_EQ(load.problem, "");
    EXPECT_EQ(load.engines, (std::vector<ExternalEngine>{hub_engine(), other_engine()}));

    TempEnv::set("XDG_CONFIG_HOME", env.root() + "/cfg");
    EXPECT_TRUE(load_engines().engines.empty());
}

TEST(EngineChoiceText, NamesOnlyEnginesOfTheFile) {
    const std::vector<ExternalEngine> engines{hub_engine(), other_engine()};
    // Black names no listed engine and analysis has a leading blank, so both become empty. The
    // white line under Later must not count, because only the use section holds the choice.
    const std::string text = format_external_engines(engines) +
                             "\n[use]\r\nwhite=Tarnwick (Hub)\r\nblack=Gone\nanalysis= Other ]engine[\ncolour=red\n"
                             "[Later]\nwhite=Other ]engine[\n";
    // A name must match whole; an unknown one is the built-in engine.
    EXPECT_EQ(parse_engine_choice(text, engines), (EngineChoice{"Tarnwick (Hub)", "", ""}));
    EXPECT_EQ(parse_external_engines(text), engines);
    EXPECT_EQ(parse_engine_choice(text, {}), EngineChoice{});
    const EngineChoice choice{"Other ]engine[", "Tarnwick (Hub)", "Other ]engine["};
    EXPECT_EQ(parse_engine_choice(format_external_engines(engines) + format_engine_choice(choice), engines), choice);
}

TEST_F(EnginesFileTest, TheChoiceIsSavedWithTheEngines) {
    ASSERT_TRUE(save_engines({hub_engine(), other_engine()}, {"", "Tarnwick (Hub)", "Removed"}));
    const EnginesLoad load = load_engines();
    EXPECT_EQ(load.engines.size(), 2u);
    EXPECT_EQ(load.choice, (EngineChoice{"", "Tarnwick (Hub)", ""}));
}

TEST_F(EnginesFileTest, AFileThatCannotBeReadGivesNoEnginesAndSaysWhy) {
    struct Case {
        const char *what;
        void (*make)(const std::string &path);
        const char *problem;
    };
    const Case cases[] = {
        {"folder", [](const std::string &p) { std::filesystem::create_directories(p); }, "is a folder"},
        {"binary", [](const std::string &p) { TempEnv::write_file(p, std::string("[A]\nprogram=/a\n\0\1", 17)); },
         "not a text file"},
        {"too large",
         [](const std::string &p) {
             // The text starts with a valid engine, so an empty result shows that the whole file
             // is refused and not just cut at the limit.
             TempEnv::write_file(p, "[A]\nprogram=/a\n" + std::string(ENGINES_FILE_MAX_BYTES, ';'));
         },
         "larger than 1048576 bytes"},
        {"fifo", [](const std::string &p) { ::mkfifo(p.c_str(), 0600); }, "not a regular file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = engines_file_path(folder());
        // The cases share one path, and the one before may have left a folder or a fifo there.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(folder());
        c.make(path);
        const EnginesLoad load = load_engines();
        EXPECT_TRUE(load.engines.empty());
        EXPECT_EQ(load.problem, c.problem);
    }
}

TEST_F(EnginesFileTest, AFailedSaveLeavesTheOldFile) {
    ASSERT_TRUE(save_engines({other_engine()}));
    const std::string before = TempEnv::read_file(engines_file_path(folder()));
    ExternalEngine broken = hub_engine();
    broken.arguments.push_back("line\nbreak");
    EXPECT_FALSE(save_engines({hub_engine(), broken}));
    // Two engines of the same name are refused, since the second section would be skipped on
    // reading.
    EXPECT_FALSE(save_engines({hub_engine(), hub_engine()}));
    EXPECT_EQ(TempEnv::read_file(engines_file_path(folder())), before);

    // A folder where the settings folder should be: nothing is written.
    std::filesystem::remove_all(env.home() + "/.config");
    TempEnv::write_file(env.home() + "/.config", "a file, not a folder");
    EXPECT_FALSE(save_engines({other_engine()}));
    EXPECT_TRUE(load_engines().engines.empty());
    EXPECT_EQ(TempEnv::read_file(env.home() + "/.config"), "a file, not a folder");
}
