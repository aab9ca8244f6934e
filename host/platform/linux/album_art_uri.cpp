#include "platform/linux/album_art_uri.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/linux/album_art_http.hpp"
#include "platform/linux/album_art_stream.hpp"

namespace torvel::linux_platform {

namespace {

const PlatformError kTooLarge{0x80070057, "The artwork is larger than 4 MB"};
const PlatformError kBadAddress{0x80070057, "The artwork address cannot be read"};

bool has_scheme(const std::string& uri, const char* scheme) {
    return g_ascii_strncasecmp(uri.c_str(), scheme, std::strlen(scheme)) == 0;
}

PlatformError system_error(int error_number) {
    return PlatformError{0x80070000u | static_cast<std::uint32_t>(error_number & 0xFFFF), std::strerror(error_number)};
}

// Only regular files are read (a pipe or device named by a player would
// block or never end), and only up to the cap.
PlatformResult<std::shared_ptr<ThumbnailStream>> read_file(const std::string& uri) {
    gchar* raw_path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
    if (!raw_path) return std::unexpected(kBadAddress);
    const std::string path(raw_path);
    g_free(raw_path);

    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::unexpected(system_error(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::unexpected(PlatformError{0x80070002, "The artwork is not a regular file"});
    }
    if (static_cast<std::uint64_t>(info.st_size) > kMaxArtworkBytes) {
        ::close(fd);
        return std::unexpected(kTooLarge);
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(filled);
    return make_memory_thumbnail_stream(std::move(bytes));
}

// data:[<media type>][;base64],<data>
PlatformResult<std::shared_ptr<ThumbnailStream>> read_data_address(const std::string& uri) {
    const auto comma = uri.find(',');
    if (comma == std::string::npos) return std::unexpected(kBadAddress);
    const std::string header = uri.substr(5, comma - 5);
    const std::string payload = uri.substr(comma + 1);
    std::vector<std::uint8_t> bytes;
    if (header.size() >= 7 && g_ascii_strcasecmp(header.c_str() + header.size() - 7, ";base64") == 0) {
        if (payload.size() / 4 * 3 > kMaxArtworkBytes + 3) return std::unexpected(kTooLarge);
        gsize length = 0;
        guchar* decoded = g_base64_decode(payload.c_str(), &length);
        bytes.assign(decoded, decoded + length);
        g_free(decoded);
    } else {
        GBytes* decoded = g_uri_unescape_bytes(payload.c_str(), payload.size(), nullptr, nullptr);
        if (!decoded) return std::unexpected(kBadAddress);
        gsize length = 0;
        const auto* data = static_cast<const guint8*>(g_bytes_get_data(decoded, &length));
        bytes.assign(data, data + length);
        g_bytes_unref(decoded);
    }
    if (bytes.size() > kMaxArtworkBytes) return std::unexpected(kTooLarge);
    return make_memory_thumbnail_stream(std::move(bytes));
}

class UriAlbumArtPort final : public AlbumArtPort {
public:
    explicit UriAlbumArtPort(std::shared_ptr<CurlHttpClient> http) : m_http(std::move(http)) {}

    PlatformResult<Pending<std::shared_ptr<ThumbnailStream>>> open_read(const ThumbnailReference& thumbnail) override {
        const std::string& uri = thumbnail.uri;
        if (has_scheme(uri, "file://")) return ready_thumbnail(read_file(uri));
        if (has_scheme(uri, "data:")) return ready_thumbnail(read_data_address(uri));
        if (has_scheme(uri, "http://") || has_scheme(uri, "https://")) return start_artwork_download(*m_http, uri);
        return std::unexpected(PlatformError{0x80070490, "The artwork address is not a file, data or web address"});
    }

private:
    std::shared_ptr<CurlHttpClient> m_http;
};

}  // namespace

std::shared_ptr<AlbumArtPort> make_linux_album_art_port(std::shared_ptr<CurlHttpClient> http) {
    return std::make_shared<UriAlbumArtPort>(std::move(http));
}

}  // namespace torvel::linux_platform
