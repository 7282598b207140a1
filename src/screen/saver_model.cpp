#include "screen/saver_model.hpp"

#include <algorithm>

namespace nib {
namespace {

// Surfaces hold 0x00RRGGBB; a stray top byte (an alpha channel from a capture or a decoder)
// would otherwise leak through the masks into the frames.
void keepColorBits(Surface& surface) {
    Pixel* p = surface.data();
    const std::size_t count = static_cast<std::size_t>(std::max(surface.width(), 0)) *
                              static_cast<std::size_t>(std::max(surface.height(), 0));
    for (std::size_t i = 0; i < count; ++i) p[i] &= kColorBits;
}

void loadNibblers(SaverModel& model, const SaverEnvironment& env, SpriteHost& host, const StripRotation& rotate) {
    const Settings& s = model.settings;
    const std::size_t kindCount = usableKindCount(s);
    std::vector<std::string> files{kDefaultNibblerName};
    std::vector<std::int16_t> ratios{1};
    if (kindCount > 0) {
        files.assign(s.nibblerFiles.begin(), s.nibblerFiles.begin() + static_cast<std::ptrdiff_t>(kindCount));
        ratios.assign(s.nibblerRatios.begin(), s.nibblerRatios.begin() + static_cast<std::ptrdiff_t>(kindCount));
    }
    const std::int16_t population = std::max<std::int16_t>(s.numberOfNibblers, 0);
    model.division = dividePopulation(population, ratios);
    model.nibblers.reserve(static_cast<std::size_t>(population));
    model.kindOf.reserve(static_cast<std::size_t>(population));

    const SpriteContext context{&host, &env.random, s.hunger};
    for (std::size_t i = 0; i < files.size(); ++i) {
        NibblerKind kind = loadNibblerKind(files[i], env.pictures, env.fileExists, env.pathSeparator);
        keepColorBits(kind.image);
        const std::int32_t count = population > 0 ? model.division.count(i) : 0;
        for (std::int32_t n = 0; n < count; ++n) {
            const EdgePosition start =
                randomEdgePosition(env.random, model.width, model.height, kind.frameWidth, kind.frameHeight);
            model.nibblers.push_back(Sprite::createSprite(context, start.left, start.top, kind.frameWidth,
                                                          kind.frameHeight, s.numberOfAngles, kind.frames, 1,
                                                          kind.mouthDist, kind.minDist));
            model.kindOf.push_back(static_cast<std::int16_t>(i));
        }
        // The strips hold the image's pixels and pure black and white only, so they keep
        // colour bits alone as the image does.
        if (count > 0) kind.strips = rotate(kind, model.headings);
        model.kinds.push_back(std::move(kind));
    }
}

}  // namespace

std::size_t usableKindCount(const Settings& settings) {
    const auto listed = static_cast<std::size_t>(std::max<std::int16_t>(settings.nibblerKindCount, 0));
    return std::min({listed, settings.nibblerFiles.size(), settings.nibblerRatios.size()});
}

void startSaver(SaverModel& model, const Settings& settings, Surface desktop, const SaverEnvironment& env,
                SpriteHost& host, const StripRotation& rotate) {
    model.settings = settings;
    model.width = desktop.width();
    model.height = desktop.height();
    model.headings = usableAngles(settings.numberOfAngles);

    model.eaten = prepareEatenLayer(settings, model.width, model.height, env.pictures, env.fileExists,
                                    env.desktopColor);
    keepColorBits(model.eaten.layer);
    loadNibblers(model, env, host, rotate);
    model.desktop = std::move(desktop);
    keepColorBits(model.desktop);
    model.back = model.desktop;
}

void rebindNibblers(SaverModel& model, SpriteHost& host, RandomSource& random) {
    for (Sprite& n : model.nibblers) n.setContext({&host, &random, model.settings.hunger});
}

}  // namespace nib
