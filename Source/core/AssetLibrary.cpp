/*
 * Keeps one process-wide library that builds shared assets by name the first time each is asked
 * for and caches them in per-kind maps. Renderers are chosen by name and all draw the library's
 * square mesh. Sprite sources, sounds and fonts are built by ObjectFactory from entries of the
 * catalogue stream, which each getter enters and pops back out of in matched pairs. A build that
 * yields null is not cached, so the next request reads the catalogue again.
 */
#include "core/AssetLibrary.h"

#include "audio/AudioSystem.h"
#include "audio/Sound.h"
#include "core/ObjectFactory.h"
#include "core/Stream.h"
#include "core/Trace.h"
#include "graphics/CircleRender.h"
#include "graphics/Font.h"
#include "graphics/Renderer.h"
#include "graphics/SolidRender.h"
#include "graphics/SpriteSource.h"

AssetLibrary* AssetLibrary::GetInstance()
{
    if (!instance)
        instance = new AssetLibrary();
    return instance;
}

AssetLibrary::AssetLibrary() : catalogue(std::make_unique<Stream>("AssetLibrary.json", true))
{
    // A library created directly, rather than through GetInstance, becomes the instance only when
    // none exists yet.
    if (!instance)
        instance = this;
    catalogue->ReadFile();
}

AssetLibrary::~AssetLibrary()
{
    for (auto& [name, source] : spriteSources)
        delete source;
    spriteSources.clear();
    // InstanceIfCreated is used so that shut-down never creates an audio system just to release
    // sounds; without one, the sounds are only deleted.
    AudioSystem* audio = AudioSystem::InstanceIfCreated();
    for (auto& [name, sound] : sounds)
    {
        if (audio)
            audio->ReleaseSound(sound);
        delete sound;
    }
    sounds.clear();
    for (auto& [name, renderer] : renderers)
        delete renderer;
    renderers.clear();
    for (auto& [name, font] : fonts)
    {
        font->DeleteTextures();
        delete font;
    }
    fonts.clear();
    catalogue.reset();
    // The instance is cleared only when this object is the registered one, so destroying a second
    // library leaves the first reachable.
    if (instance == this)
        instance = nullptr;
}

Renderer* AssetLibrary::GetRenderer(const std::string& name)
{
    const auto found = renderers.find(name);
    if (found != renderers.end())
        return found->second;
    Renderer* renderer = nullptr;
    if (name == "SolidRender")
        renderer = new SolidRender();
    else if (name == "CircleRender")
        renderer = new CircleRender();
    else
        renderer = new Renderer();
    // Each new renderer, whatever its kind, gets the one shared square mesh. An unknown name is
    // cached too, so its plain renderer is made only once.
    renderer->LoadMesh(&squareMesh);
    renderers.emplace(name, renderer);
    return renderer;
}

SpriteSource* AssetLibrary::GetSpriteSource(const std::string& name)
{
    const auto found = spriteSources.find(name);
    if (found != spriteSources.end())
        return found->second;

    catalogue->EnterMember("spriteSources");
    if (!catalogue->HasMember(name))
    {
        // Only one member has been entered at this point, so one Pop restores the stream.
        catalogue->Pop();
        return nullptr;
    }
    catalogue->EnterMember(name);
    const char* type = nullptr;
    // An entry with both keys is built as a textured sprite source, since "texture" is checked
    // first.
    if (catalogue->HasMember("texture"))
        type = "spriteSource";
    else if (catalogue->HasMember("text"))
        type = "spriteSourceText";
    SpriteSource* source = nullptr;
    if (type)
    {
        // Both creators make sprite sources, so the cast is exact.
        source = static_cast<SpriteSource*>(ObjectFactory::GetInstance()->BuildFromStream(type, *catalogue));
        if (source)
        {
            source->SetName(name);
            spriteSources.emplace(name, source);
        }
    }
    // Two pops undo the two EnterMember calls on every path that got this far, including a failed
    // build.
    catalogue->Pop();
    catalogue->Pop();
    return source;
}

Sound* AssetLibrary::GetSound(const std::string& name)
{
    const auto found = sounds.find(name);
    if (found != sounds.end())
        return found->second;

    catalogue->EnterMember("sounds");
    if (!catalogue->HasMember(name))
    {
        catalogue->Pop();
        Trace::Print("ERROR: AssetLibrary.json has no Sound asset: %s", name.c_str());
        return nullptr;
    }
    catalogue->EnterMember(name);
    Sound* sound = static_cast<Sound*>(ObjectFactory::GetInstance()->BuildFromStream("sound", *catalogue));
    if (sound)
    {
        sound->SetName(name);
        sounds.emplace(name, sound);
    }
    catalogue->Pop();
    catalogue->Pop();
    // A sound whose audio data cannot be made is still kept; playing it is what fails.
    if (sound)
    {
        // The sound is loaded only after the catalogue has been popped and the sound cached.
        // Unlike the destructor, this uses GetInstance, so it may create the audio system.
        if (AudioSystem* audio = AudioSystem::GetInstance())
            audio->LoadSound(sound);
    }
    return sound;
}

Font* AssetLibrary::GetFont(const std::string& name)
{
    const auto found = fonts.find(name);
    if (found != fonts.end())
        return found->second;

    catalogue->EnterMember("fonts");
    if (!catalogue->HasMember(name))
    {
        catalogue->Pop();
        return nullptr;
    }
    catalogue->EnterMember(name);
    Font* font = static_cast<Font*>(ObjectFactory::GetInstance()->BuildFromStream("font", *catalogue));
    // Glyphs are loaded while the entry is still entered, and the font is cached only after both
    // pops.
    if (font)
        font->LoadGlyphs();
    catalogue->Pop();
    catalogue->Pop();
    if (font)
        fonts.emplace(name, font);
    return font;
}
