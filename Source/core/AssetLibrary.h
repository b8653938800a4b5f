// Makes shared assets by name on first request and keeps them to shut-down: renderers, and the sprite sources,
// sounds and fonts of the catalogue Data/AssetLibrary.json; it also holds the one square mesh renderers draw.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "core/SquareMesh.h"

class Font;
class Renderer;
class Sound;
class SpriteSource;
class Stream;

class AssetLibrary
{
public:
    // The single library, created on first use.
    static AssetLibrary* GetInstance();
    // The library when it exists; never creates one.
    static AssetLibrary* InstanceIfCreated() { return instance; }

    // Reads the catalogue once; a catalogue that fails to read makes every catalogue look-up miss.
    AssetLibrary();
    // Frees the sprite sources, sounds, renderers and fonts (while the GL context still exists), then the catalogue.
    ~AssetLibrary();
    AssetLibrary(const AssetLibrary&) = delete;
    AssetLibrary& operator=(const AssetLibrary&) = delete;

    // Never null: "SolidRender" and "CircleRender" have shaders, any other name gives a plain renderer.
    Renderer* GetRenderer(const std::string& name);
    // Null when "spriteSources" has no such entry, or the entry has neither "texture" nor "text".
    SpriteSource* GetSpriteSource(const std::string& name);
    // Null, with a trace line, when "sounds" has no such entry; the audio data is made on the first request.
    Sound* GetSound(const std::string& name);
    // Null when "fonts" has no such entry; the glyphs are loaded on the first request.
    Font* GetFont(const std::string& name);

    const std::unordered_map<std::string, Renderer*>& GetRenderers() const { return renderers; }
    Stream* GetCatalogue() const { return catalogue.get(); }

private:
    static inline AssetLibrary* instance = nullptr;

    std::unique_ptr<Stream> catalogue;
    std::unordered_map<std::string, Renderer*> renderers;
    std::unordered_map<std::string, SpriteSource*> spriteSources;
    std::unordered_map<std::string, Sound*> sounds;
    std::unordered_map<std::string, Font*> fonts;
    SquareMesh squareMesh;
};
