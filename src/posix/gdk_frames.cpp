#include "posix/gdk_frames.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "base/file_read.hpp"
#include "base/path_text.hpp"
#include "graphics/gif_structure.hpp"
#include "graphics/picture_header.hpp"

namespace nib {
namespace {

struct ObjectRelease {
    void operator()(void* p) const { g_object_unref(p); }
};
using LoaderPtr = std::unique_ptr<GdkPixbufLoader, ObjectRelease>;
using IterPtr = std::unique_ptr<GdkPixbufAnimationIter, ObjectRelease>;

// An animation that never ends and whose file does not say how many frames it has (not a GIF)
// is cut here.
constexpr int kMaxUncountedFrames = 1024;

LoadedFrames failure(const std::string& path, const std::string& cause) {
    return {{}, "GdkPixbuf: cannot load " + path + ": " + cause};
}

struct SizeCheck {
    const PictureLimits* limits = nullptr;
    std::string problem;
};

void onSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
    auto* check = static_cast<SizeCheck*>(data);
    check->problem = sizeProblem(width, height, *check->limits);
    if (!check->problem.empty()) gdk_pixbuf_loader_set_size(loader, 0, 0);
}

std::string takeMessage(GError* error) {
    std::string message = error != nullptr && error->message != nullptr ? error->message : "unknown error";
    if (error != nullptr) g_error_free(error);
    return message;
}

RgbaPicture toRgba(GdkPixbuf* pixbuf) {
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf) != FALSE;
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
    RgbaPicture picture(width, height);
    for (int y = 0; y < height; ++y) {
        const guint8* in = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x, in += channels) {
            const Rgba a = alpha ? in[3] : 0xFFu;
            picture.set(x, y, (a << 24) | (Rgba{in[0]} << 16) | (Rgba{in[1]} << 8) | in[2]);
        }
    }
    return picture;
}

bool readable(GdkPixbuf* pixbuf) {
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf) != FALSE;
    return gdk_pixbuf_get_colorspace(pixbuf) == GDK_COLORSPACE_RGB && gdk_pixbuf_get_bits_per_sample(pixbuf) == 8 &&
           gdk_pixbuf_get_n_channels(pixbuf) >= (alpha ? 4 : 3);
}

}  // namespace

LoadedFrames GdkFrameLoader::loadFrames(const std::string& path, const PictureLimits& limits) const {
    const FileBytes file = readFileBytes(pathFromUtf8(path), limits.maxFileBytes());
    if (!file.ok()) return failure(path, file.cause);
    if (file.bytes.empty()) return failure(path, "the file is empty");
    const std::string& bytes = file.bytes;
    if (std::string beyond = dataBeyondFile(bytes, bytes.size()); !beyond.empty()) return failure(path, beyond);
    if (const auto declared = declaredPictureSize(bytes)) {
        if (std::string problem = sizeProblem(declared->width, declared->height, limits); !problem.empty()) {
            return failure(path, problem);
        }
    }

    // GdkPixbuf composes a GIF frame that reaches beyond the picture's logical screen by writing
    // beyond its memory: such files are refused before it composes anything.
    const std::optional<GifLayout> gif = gifLayout(bytes);
    if (gif) {
        if (std::string why = misplacedImage(*gif); !why.empty()) return failure(path, why);
    }

    LoaderPtr loader(gdk_pixbuf_loader_new());
    SizeCheck check{&limits, {}};
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(onSizePrepared), &check);
    GError* error = nullptr;
    const bool written = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()),
                                                 bytes.size(), &error) != FALSE;
    // A failed write has closed the loader already.
    const bool closed = written && gdk_pixbuf_loader_close(loader.get(), &error) != FALSE;
    if (!check.problem.empty()) {
        if (error != nullptr) g_error_free(error);
        return failure(path, check.problem);
    }
    if (!written || !closed) return failure(path, takeMessage(error));

    GdkPixbufAnimation* animation = gdk_pixbuf_loader_get_animation(loader.get());  // owned by the loader
    if (animation == nullptr) return failure(path, "the decoder gave no picture");
    LoadedFrames out;
    std::int64_t pixels = 0;
    const auto take = [&](GdkPixbuf* pixbuf) -> std::string {
        if (pixbuf == nullptr) return "the decoder gave no picture";
        const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
        if (std::string problem = sizeProblem(w, h, limits); !problem.empty()) return problem;
        pixels += std::int64_t{w} * h;
        if (pixels > limits.maxPixels) {
            return "its frames hold more than the " + std::to_string(limits.maxPixels) + " pixels allowed together";
        }
        if (!readable(pixbuf)) return "its pixel layout is one this program does not read";
        out.frames.push_back(toRgba(pixbuf));
        return {};
    };
    if (gdk_pixbuf_animation_is_static_image(animation) != FALSE) {
        if (std::string why = take(gdk_pixbuf_animation_get_static_image(animation)); !why.empty())
            return failure(path, why);
        return out;
    }
    // Frame by frame, each shown for its delay from a start at time 0; a GIF says how many
    // frames there are, anything else ends when it stops or shows its first frame again.
    // Without a count, the frames end where they start over.
    const int frameLimit = gif ? static_cast<int>(gif->images.size()) : kMaxUncountedFrames;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GTimeVal now{0, 0};
    IterPtr iter(gdk_pixbuf_animation_get_iter(animation, &now));
    for (int frame = 0; frame < frameLimit; ++frame) {
        if (std::string why = take(gdk_pixbuf_animation_iter_get_pixbuf(iter.get())); !why.empty()) {
            return failure(path, why);
        }
        if (!gif && frame > 0 && out.frames.back().pixels == out.frames.front().pixels) {
            out.frames.pop_back();
            break;
        }
        const int delay = gdk_pixbuf_animation_iter_get_delay_time(iter.get());
        if (delay < 0) break;  // the last frame, shown for ever
        g_time_val_add(&now, static_cast<glong>(std::max(delay, 1)) * 1000);
        gdk_pixbuf_animation_iter_advance(iter.get(), &now);
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    // A GIF whose blocks stop before its first image, though the decoder made something of it.
    if (out.frames.empty()) return failure(path, "it holds no whole frame");
    return out;
}

}  // namespace nib
