// The in-game editor overlay; swaps the window buffers every frame.
#pragma once

#include "core/System.h"

class EditorSystem : public SingletonSystem<EditorSystem>
{
public:
    EditorSystem();
    ~EditorSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
};
