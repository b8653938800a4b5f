#include "core/AssetLibrary.h"

#include "core/Stream.h"
#include "core/Trace.h"

namespace
{
// Frees every asset of one map with its kind's free function, then empties the map.
template <class Asset>
void FreeAll(std::unordered_map<std::string, Asset*>& assets, const std::function<void(Asset*)>& free)
{
    for (auto& [name, asset] : assets)
    {
        if (free)
            free(asset);
    }
    assets.clear();
}
} // namespace

AssetLibrary::Makers& AssetLibrary::GetMakers()
{
    static Makers makers;
    return makers;
}

AssetLibrary* AssetLibrary::GetInstance()
{
    if (!instance)
        instance = new AssetLibrary();
    return instance;
}

AssetLibrary::AssetLibrary() : catalogue(std::make_unique<Stream>("AssetLibrary.json", true))
{
    if (!instance)
        instance = this;
    catalogue->ReadFile();
}

AssetLibrary::~AssetLibrary()
{
    const Makers& makers = GetMakers();
    FreeAll(spriteSources, makers.freeSpriteSource);
    FreeAll(sounds, makers.freeSound);
    FreeAll(renderers, makers.freeRenderer);
    FreeAll(fonts, makers.freeFont);
    catalogue.reset();
    if (instance == this)
        instance = nullptr;
}

Renderer* AssetLibrary::GetRenderer(const std::string& name)
{
    const auto found = renderers.find(name);
    if (found != renderers.end())
        return found->second;
    const Makers& makers = GetMakers();
    Renderer* renderer = makers.renderer ? makers.renderer(name, squareMesh) : nullptr;
    if (renderer)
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
        catalogue->Pop();
        return nullptr;
    }
    catalogue->EnterMember(name);
    const char* type = nullptr;
    if (catalogue->HasMember("texture"))
        type = "spriteSource";
    else if (catalogue->HasMember("text"))
        type = "spriteSourceText";
    SpriteSource* source = nullptr;
    const Makers& makers = GetMakers();
    if (type && makers.spriteSource)
    {
        source = makers.spriteSource(type, *catalogue, name);
        if (source)
            spriteSources.emplace(name, source);
    }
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
    const Makers& makers = GetMakers();
    Sound* sound = makers.sound ? makers.sound(*catalogue, name) : nullptr;
    if (sound)
        sounds.emplace(name, sound);
    catalogue->Pop();
    catalogue->Pop();
    // A sound whose audio data cannot be made is still kept; playing it is what fails.
    if (sound && makers.loadSound)
        makers.loadSound(sound);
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
    const Makers& makers = GetMakers();
    Font* font = makers.font ? makers.font(*catalogue) : nullptr;
    catalogue->Pop();
    catalogue->Pop();
    if (font)
        fonts.emplace(name, font);
    return font;
}
