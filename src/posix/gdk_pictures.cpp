#include "posix/gdk_pictures.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <array>
#include <cstdint>
#include <memory>

#include "base/ordinary_file.hpp"
#include "base/path_text.hpp"
#include "graphics/picture_header.hpp"

namespace nib {
namespace {

struct ObjectRelease {
    void operator()(void* p) const { g_object_unref(p); }
};
using PixbufPtr = std::unique_ptr<GdkPixbuf, ObjectRelease>;
using LoaderPtr = std::unique_ptr<GdkPixbufLoader, ObjectRelease>;

std::string takeMessage(GError* error) {
    std::string message = error != nullptr && error->message != nullptr ? error->message : "unknown error";
    if (error != nullptr) g_error_free(error);
    return message;
}

// Colour channel c at coverage a (0 to 255) over black, rounded to nearest.
std::uint32_t overBlack(std::uint32_t c, std::uint32_t a) { return (c * a + 127) / 255; }

// What the size-prepared step saw, and why it stopped the decoder.
struct SizeCheck {
    const PictureLimits* limits = nullptr;
    std::string problem;
};

// Called by the format's decoder once it has read the declared size and before it allocates the
// picture. A size of 0 x 0 asks the decoder to stop without allocating anything.
void onSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
    auto* check = static_cast<SizeCheck*>(data);
    check->problem = sizeProblem(width, height, *check->limits);
    if (!check->problem.empty()) gdk_pixbuf_loader_set_size(loader, 0, 0);
}

LoadedPicture failure(const std::string& path, const std::string& cause) {
    return {{}, "GdkPixbuf: cannot load " + path + ": " + cause};
}

Surface toSurface(GdkPixbuf* pixbuf) {
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf) != FALSE;
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
    Surface picture(width, height);
    for (int y = 0; y < height; ++y) {
        const guint8* in = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        Pixel* out = picture.row(y);
        for (int x = 0; x < width; ++x, in += channels) {
            std::uint32_t r = in[0], g = in[1], b = in[2];
            if (alpha) {
                r = overBlack(r, in[3]);
                g = overBlack(g, in[3]);
                b = overBlack(b, in[3]);
            }
            out[x] = (r << 16) | (g << 8) | b;
        }
    }
    return picture;
}

// What feeding a file to a decoder came to: a picture, or why not.
struct Decoded {
    LoaderPtr loader;     // holds the picture when `failure` is empty
    std::string problem;  // the cause, for the message
    bool unknownFormat = false;
};

// Feeds the file from its start to `loader`, piece by piece, so that the decoder reports the
// declared size before anything else is read, and a refused picture is neither read further
// nor decoded.
Decoded decode(OrdinaryFile& file, LoaderPtr loader, const PictureLimits& limits) {
    Decoded out{std::move(loader), {}, false};
    GdkPixbufLoader* l = out.loader.get();
    SizeCheck check{&limits, {}};
    g_signal_connect(l, "size-prepared", G_CALLBACK(onSizePrepared), &check);
    const std::uint64_t maxBytes = limits.maxFileBytes();
    std::array<guchar, 64 * 1024> piece{};
    std::uint64_t total = 0;
    GError* error = nullptr;
    bool written = true;
    for (std::uint64_t at = 0;;) {
        const std::ptrdiff_t n = file.readAt(piece.data(), piece.size(), at);
        if (n < 0) {
            out.problem = file.cause();
            break;
        }
        if (n == 0) break;
        at += n;
        total += static_cast<std::uint64_t>(n);
        if (total > maxBytes) {
            out.problem = "it grew beyond the " + std::to_string(maxBytes) + " bytes a picture file may have here";
            break;
        }
        written = gdk_pixbuf_loader_write(l, piece.data(), static_cast<gsize>(n), &error) != FALSE;
        if (!written || !check.problem.empty()) break;
    }
    // A failed write has closed the loader already, and closing twice only warns: close once.
    GError* closeError = nullptr;
    const bool closed = written && gdk_pixbuf_loader_close(l, &closeError) != FALSE;
    GError* cause = error != nullptr ? error : closeError;
    if (!check.problem.empty()) {
        out.problem = check.problem;
    } else if (out.problem.empty() && total == 0) {
        out.problem = "the file is empty";
    } else if (out.problem.empty() && (!written || !closed)) {
        out.unknownFormat = g_error_matches(cause, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_UNKNOWN_TYPE) != FALSE;
        out.problem = cause != nullptr && cause->message != nullptr ? cause->message : "unknown error";
    }
    if (error != nullptr) g_error_free(error);
    if (closeError != nullptr) g_error_free(closeError);
    return out;
}

// The decoder for a file name's extension ("xbm"), for formats that cannot be told by content
// alone; nullptr when none claims it.
LoaderPtr loaderForExtension(const std::string& path) {
    const auto dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.') return nullptr;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(g_ascii_tolower(c));
    GSList* formats = gdk_pixbuf_get_formats();
    std::string name;
    for (GSList* f = formats; f != nullptr && name.empty(); f = f->next) {
        auto* format = static_cast<GdkPixbufFormat*>(f->data);
        gchar** extensions = gdk_pixbuf_format_get_extensions(format);
        for (gchar** e = extensions; e != nullptr && *e != nullptr; ++e) {
            if (extension == *e) {
                gchar* formatName = gdk_pixbuf_format_get_name(format);
                name = formatName;
                g_free(formatName);
                break;
            }
        }
        g_strfreev(extensions);
    }
    g_slist_free(formats);
    if (name.empty()) return nullptr;
    return LoaderPtr(gdk_pixbuf_loader_new_with_type(name.c_str(), nullptr));
}

}  // namespace

LoadedPicture GdkPictureLoader::load(const std::string& path, const PictureLimits& limits) const {
    OrdinaryFile file(pathFromUtf8(path));
    switch (file.problem()) {
    case OrdinaryFile::Problem::none:
        break;
    case OrdinaryFile::Problem::folder:
        return failure(path, "it is a folder, not a file");
    case OrdinaryFile::Problem::notAFile:
        return failure(path, "it is a pipe, a device or a socket, not a file");
    default:
        return failure(path, file.cause());
    }
    const std::uint64_t maxBytes = limits.maxFileBytes();
    const std::uint64_t fileSize = file.size();
    if (fileSize > maxBytes) {
        return failure(path, "it holds " + std::to_string(fileSize) + " bytes, more than the " +
                                 std::to_string(maxBytes) + " a picture file may have here");
    }

    // The headers we read ourselves: data placed beyond the file's end, and a declared size
    // that some decoders only report once they have read far more (a PNG's first IDAT).
    std::array<char, 4096> headBytes{};
    const std::ptrdiff_t headSize = file.readAt(headBytes.data(), headBytes.size(), 0);
    if (headSize < 0) return failure(path, file.cause());
    const std::string_view head(headBytes.data(), static_cast<std::size_t>(headSize));
    if (std::string beyond = dataBeyondFile(head, fileSize); !beyond.empty()) return failure(path, beyond);
    if (const auto declared = declaredPictureSize(head)) {
        if (std::string problem = sizeProblem(declared->width, declared->height, limits); !problem.empty()) {
            return failure(path, problem);
        }
    }

    Decoded decoded = decode(file, LoaderPtr(gdk_pixbuf_loader_new()), limits);
    // Some formats (XBM) are known by the file name's extension only, as a whole-file load would.
    if (decoded.unknownFormat) {
        if (LoaderPtr byName = loaderForExtension(path)) decoded = decode(file, std::move(byName), limits);
    }
    if (!decoded.problem.empty()) return failure(path, decoded.problem);

    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(decoded.loader.get());  // owned by the loader
    if (pixbuf == nullptr) return failure(path, "the decoder gave no picture");
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    // A decoder that never announced its size is held to the limits here, before the copy.
    if (std::string problem = sizeProblem(width, height, limits); !problem.empty()) return failure(path, problem);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf) != FALSE;
    if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 ||
        gdk_pixbuf_get_n_channels(pixbuf) < (alpha ? 4 : 3)) {
        return failure(path, "its pixel layout is one this program does not read");
    }
    return {toSurface(pixbuf), {}};
}

std::string savePng(ConstSurfaceView picture, const std::string& path) {
    if (picture.empty()) return "GdkPixbuf: no picture to save to " + path;
    PixbufPtr pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, picture.width(), picture.height()));
    if (!pixbuf)
        return "GdkPixbuf: cannot make a " + std::to_string(picture.width()) + " x " +
               std::to_string(picture.height()) + " picture for " + path;
    guint8* pixels = gdk_pixbuf_get_pixels(pixbuf.get());
    const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
    for (int y = 0; y < picture.height(); ++y) {
        guint8* out = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        const Pixel* in = picture.row(y);
        for (int x = 0; x < picture.width(); ++x) {
            *out++ = static_cast<guint8>(in[x] >> 16);
            *out++ = static_cast<guint8>(in[x] >> 8);
            *out++ = static_cast<guint8>(in[x]);
        }
    }
    GError* error = nullptr;
    if (!gdk_pixbuf_save(pixbuf.get(), path.c_str(), "png", &error, nullptr)) {
        return "GdkPixbuf: cannot write " + path + ": " + takeMessage(error);
    }
    return {};
}

}  // namespace nib
