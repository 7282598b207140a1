#include "win32/system_picture_loader.hpp"

#include <windows.h>
#include <objbase.h>
#include <ocidl.h>
#include <olectl.h>
#include <wincodec.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/picture_header.hpp"
#include "win32/gdi.hpp"
#include "win32/owned.hpp"
#include "win32/text.hpp"

namespace nib::win32 {

namespace {

struct FileBytes {
    std::vector<char> bytes;
    std::string problem;  // why the file was not read
};

// The bytes of an ordinary file of at most `limit` bytes. A device (CON, COM1) or a pipe is
// refused before a byte is read: reading one can wait forever.
FileBytes readPictureFile(const std::string& path, std::uint64_t limit) {
    const std::wstring wide = widen(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {{}, "it is a folder, not a file"};
    }
    const FileHandle file(CreateFileW(wide.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {{}, "there is no such file"};
        return {{}, "it cannot be opened (error " + std::to_string(error) + ")"};
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return {{}, "it is a pipe, a device or a socket, not a file"};
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return {{}, "its size cannot be read"};
    const auto tooLarge = [&] {
        return "it holds more than the " + std::to_string(limit) + " bytes a picture file may have here";
    };
    if (static_cast<std::uint64_t>(size.QuadPart) > limit) return {{}, tooLarge()};

    FileBytes out;
    std::vector<char>& bytes = out.bytes;
    constexpr DWORD kPiece = 64 * 1024;
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + kPiece);
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data() + had, kPiece, &read, nullptr)) {
            return {{}, "it cannot be read (error " + std::to_string(GetLastError()) + ")"};
        }
        bytes.resize(had + read);
        if (bytes.size() > limit) return {{}, tooLarge()};  // it grew while being read
        if (read == 0) break;
    }
    return out;
}

// A stream over a copy of the bytes; the stream owns its memory.
bool makeStream(const std::vector<char>& bytes, ComPtr<IStream>& stream) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!memory) return false;
    if (void* p = GlobalLock(memory)) {
        std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(memory);
    }
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, stream.out()))) {
        GlobalFree(memory);
        return false;
    }
    return true;
}

std::int32_t himetricToPixels(OLE_XSIZE_HIMETRIC himetric, int pixelsPerInch) {
    return MulDiv(himetric, pixelsPerInch, 2540);
}

// The size in pixels of a loaded OLE picture: bitmaps and icons by their own bitmaps, so they come
// out pixel-exact; metafiles by their HIMETRIC extent at the screen's resolution.
SIZE pictureSize(IPicture& picture) {
    SHORT type = PICTYPE_UNINITIALIZED;
    picture.get_Type(&type);
    OLE_HANDLE handle = 0;
    picture.get_Handle(&handle);
    const auto h = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(handle));
    if (type == PICTYPE_BITMAP) {
        BITMAP bm{};
        if (GetObjectW(h, sizeof bm, &bm)) return {bm.bmWidth, bm.bmHeight};
    } else if (type == PICTYPE_ICON) {
        ICONINFO info{};
        if (GetIconInfo(static_cast<HICON>(h), &info)) {
            BITMAP bm{};
            SIZE size{};
            if (info.hbmColor && GetObjectW(info.hbmColor, sizeof bm, &bm)) {
                size = {bm.bmWidth, bm.bmHeight};
            } else if (info.hbmMask && GetObjectW(info.hbmMask, sizeof bm, &bm)) {
                size = {bm.bmWidth, bm.bmHeight / 2};  // monochrome: AND and XOR masks stacked
            }
            if (info.hbmColor) DeleteObject(info.hbmColor);
            if (info.hbmMask) DeleteObject(info.hbmMask);
            if (size.cx > 0) return size;
        }
    }
    OLE_XSIZE_HIMETRIC w = 0;
    OLE_YSIZE_HIMETRIC hm = 0;
    picture.get_Width(&w);
    picture.get_Height(&hm);
    const WindowDC screen(nullptr);
    return {himetricToPixels(w, GetDeviceCaps(screen.get(), LOGPIXELSX)),
            himetricToPixels(hm, GetDeviceCaps(screen.get(), LOGPIXELSY))};
}

std::optional<Surface> loadWithOle(const std::vector<char>& bytes, const PictureLimits& limits, std::string& refusal) {
    ComPtr<IStream> stream;
    if (!makeStream(bytes, stream)) return std::nullopt;
    ComPtr<IPicture> picture;
    if (FAILED(OleLoadPicture(stream.get(), static_cast<LONG>(bytes.size()), FALSE, IID_IPicture, picture.outVoid())) ||
        !picture) {
        return std::nullopt;
    }
    const SIZE size = pictureSize(*picture.get());
    if (size.cx <= 0 || size.cy <= 0) return std::nullopt;
    // A metafile's canvas is ours to make: refused before it is.
    refusal = sizeRefusal(size.cx, size.cy, limits);
    if (!refusal.empty()) return std::nullopt;
    DibSection canvas(size.cx, size.cy);  // starts black: transparent parts stay black
    if (!canvas) return std::nullopt;
    OLE_XSIZE_HIMETRIC w = 0;
    OLE_YSIZE_HIMETRIC h = 0;
    picture->get_Width(&w);
    picture->get_Height(&h);
    // Source coordinates run bottom-up in HIMETRIC, hence the flipped origin and height.
    if (FAILED(picture->Render(canvas.dc(), 0, 0, size.cx, size.cy, 0, h, w, -h, nullptr))) return std::nullopt;
    return canvas.toSurface();
}

std::optional<Surface> loadWithWic(const std::vector<char>& bytes, const PictureLimits& limits, std::string& refusal) {
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                factory.outVoid()))) {
        return std::nullopt;
    }
    ComPtr<IStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    if (!makeStream(bytes, stream) ||
        FAILED(
            factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.out())) ||
        FAILED(decoder->GetFrame(0, frame.out()))) {
        return std::nullopt;
    }
    // The frame's size comes from its header; nothing is decoded before CopyPixels.
    UINT frameWidth = 0;
    UINT frameHeight = 0;
    if (FAILED(frame->GetSize(&frameWidth, &frameHeight))) return std::nullopt;
    refusal = sizeRefusal(frameWidth, frameHeight, limits);
    if (!refusal.empty()) return std::nullopt;
    if (FAILED(factory->CreateFormatConverter(converter.out())) ||
        // Premultiplied alpha over black: transparent parts become black, as with the OLE path.
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom))) {
        return std::nullopt;
    }
    UINT width = 0;
    UINT height = 0;
    if (FAILED(converter->GetSize(&width, &height)) || !sizeRefusal(width, height, limits).empty()) return std::nullopt;
    Surface out(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    const UINT stride = width * 4;
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, reinterpret_cast<BYTE*>(out.data())))) {
        return std::nullopt;
    }
    for (std::int32_t y = 0; y < out.height(); ++y) {
        Pixel* row = out.row(y);
        for (std::int32_t x = 0; x < out.width(); ++x) row[x] &= kColorBits;
    }
    return out;
}

}  // namespace

SystemPictureLoader::SystemPictureLoader() {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    comJoined_ = SUCCEEDED(hr);  // S_FALSE (already joined) must be balanced too
}

SystemPictureLoader::~SystemPictureLoader() {
    if (comJoined_) CoUninitialize();
}

LoadedPicture SystemPictureLoader::load(const std::string& path, const PictureLimits& limits) const {
    const auto failure = [&](const std::string& cause) {
        return LoadedPicture{{}, "Pictures: cannot load " + path + ": " + cause};
    };
    const FileBytes file = readPictureFile(path, limits.maxFileBytes());
    if (!file.problem.empty()) return failure(file.problem);
    if (file.bytes.empty()) return failure("the file is empty");
    const std::string_view bytes(file.bytes.data(), file.bytes.size());
    if (std::string beyond = dataBeyondFile(bytes, bytes.size()); !beyond.empty()) return failure(beyond);
    // The OLE loader decodes a whole BMP, JPEG or GIF before it tells the size: their headers
    // are read here first, so that a few bytes declaring a giant picture cost nothing.
    if (const auto declared = declaredPictureSize(bytes)) {
        if (std::string refusal = sizeRefusal(declared->width, declared->height, limits); !refusal.empty()) {
            return failure(refusal);
        }
    }
    std::string refusal;  // why the decoder stopped at the declared size
    if (auto picture = loadWithOle(file.bytes, limits, refusal)) return {std::move(*picture), {}};
    if (!refusal.empty()) return failure(refusal);
    if (auto picture = loadWithWic(file.bytes, limits, refusal)) return {std::move(*picture), {}};
    if (!refusal.empty()) return failure(refusal);
    return failure("the system cannot decode it");
}

}  // namespace nib::win32
