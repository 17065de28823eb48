#include "app/folders.h"

namespace {
AppFolders &folders_instance() {
    static AppFolders folders;
    return folders;
}
}  // namespace

const AppFolders &app_folders() { return folders_instance(); }
AppFolders &mutable_app_folders() { return folders_instance(); }
