// Prepares the data and save folders at start-up and lists the data and script files.
#pragma once

#include "core/System.h"

class FileDirectory : public SingletonSystem<FileDirectory>
{
public:
    bool Initialize() override { return true; }
    void Update(float) override {}
    void Render() override {}
};
