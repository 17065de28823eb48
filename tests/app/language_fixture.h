#pragma once
// A program folder with language files in a temporary home.

#include <gtest/gtest.h>

#include "app/languages.h"
#include "test_temp_env.h"

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override { reload(); }
    void TearDown() override {
        load_languages(program_folder());  // nothing left loaded for later tests
        set_current_language(CMD_LANGUAGE_ENGLISH);
    }
    std::string program_folder() const { return env.root() + "/program/"; }
    void write_language(const char *name, const std::string &text) {
        TempEnv::write_file(language_file_path(program_folder(), name), text);
    }
    void reload() { load_languages(program_folder()); }
    // Writes one language file, loads the files and makes it current.
    void use_language(const char *name, int command, const std::string &text) {
        write_language(name, text);
        reload();
        set_current_language(command);
    }

    TempEnv env;
};
