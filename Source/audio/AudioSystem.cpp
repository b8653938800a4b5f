#include "audio/AudioSystem.h"

AudioSystem::AudioSystem()
{
    name = "AudioSystem";
}

AudioSystem::~AudioSystem() = default;

bool AudioSystem::Initialize()
{
    return true;
}

void AudioSystem::Update(float)
{
}

void AudioSystem::Render()
{
}
