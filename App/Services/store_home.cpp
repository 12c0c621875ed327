/*
 * Holds the store folder in a file-local string, which stays empty until set() is called.
 */
#include "Services/store_home.h"

namespace {

QString g_folder;

} // namespace

void StoreHome::set(const QString& folder) {
    g_folder = folder;
}

QString StoreHome::path() {
    return g_folder;
}
