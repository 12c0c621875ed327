/*
 * Declares a final StandardFoldersPlugin that overrides each of its four folder queries.
 */
#pragma once

#include "standard_folders/standard_folders_plugin.h"

class QtStandardFoldersPlugin final : public StandardFoldersPlugin {
public:
    QString documents() const override;
    QString temporary() const override;
    QString applicationSupport() const override;
    QString cache() const override;
};
