// Makes shared assets by name on first request and keeps them to shut-down: renderers, and the sprite sources,
// sounds and fonts of the catalogue Data/AssetLibrary.json; it also holds the one square mesh renderers draw.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/SquareMesh.h"

class Font;
class Mesh;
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

    // Never null once graphics installed its maker: "SolidRender" and "CircleRender" have shaders, any other name
    // gives a plain renderer.
    Renderer* GetRenderer(const std::string& name);
    // Null when "spriteSources" has no such entry, or the entry has neither "texture" nor "text".
    SpriteSource* GetSpriteSource(const std::string& name);
    // Null, with a trace line, when "sounds" has no such entry; the audio data is made on the first request.
    Sound* GetSound(const std::string& name);
    // Null when "fonts" has no such entry; the glyphs are loaded on the first request.
    Font* GetFont(const std::string& name);

    const std::unordered_map<std::string, Renderer*>& GetRenderers() const { return renderers; }
    Stream* GetCatalogue() const { return catalogue.get(); }

    // How each kind of asset is made and freed. The folder that defines a kind installs its pair while the
    // program starts; a kind with no maker is never found.
    struct Makers
    {
        // A renderer for the name, already drawing the mesh.
        std::function<Renderer*(const std::string& name, Mesh& mesh)> renderer;
        std::function<void(Renderer*)> freeRenderer;
        // Built by the factory's creator of that type from the catalogue entry, and named.
        std::function<SpriteSource*(const char* type, Stream& entry, const std::string& name)> spriteSource;
        std::function<void(SpriteSource*)> freeSpriteSource;
        // Built from the catalogue entry and named; its audio data comes with loadSound once it is kept.
        std::function<Sound*(Stream& entry, const std::string& name)> sound;
        std::function<void(Sound*)> loadSound;
        std::function<void(Sound*)> freeSound;
        // Built from the catalogue entry with its glyphs loaded.
        std::function<Font*(Stream& entry)> font;
        std::function<void(Font*)> freeFont;
    };
    // Made on first use, so that makers installed during static initialisation always find it.
    static Makers& GetMakers();

private:
    static inline AssetLibrary* instance = nullptr;

    std::unique_ptr<Stream> catalogue;
    std::unordered_map<std::string, Renderer*> renderers;
    std::unordered_map<std::string, SpriteSource*> spriteSources;
    std::unordered_map<std::string, Sound*> sounds;
    std::unordered_map<std::string, Font*> fonts;
    SquareMesh squareMesh;
};
