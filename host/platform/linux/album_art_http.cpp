#include "platform/linux/album_art_http.hpp"

#include <vector>

#include "platform/linux/album_art_stream.hpp"

namespace torvel::linux_platform {

namespace {

constexpr long kArtworkRedirects = 3;

// The artwork's bytes as a thumbnail stream once the download completed.
class ArtworkDownload final : public PendingOperation<std::shared_ptr<ThumbnailStream>> {
public:
    explicit ArtworkDownload(Pending<std::vector<std::uint8_t>> transfer) : m_transfer(std::move(transfer)) {}

    PlatformResult<OperationStatus> status() override { return m_transfer->status(); }

    PlatformResult<std::shared_ptr<ThumbnailStream>> results() override {
        auto body = m_transfer->results();
        if (!body) return std::unexpected(PlatformError{0x80004005, "The artwork could not be downloaded"});
        return make_memory_thumbnail_stream(std::move(*body));
    }

private:
    Pending<std::vector<std::uint8_t>> m_transfer;
};

}  // namespace

Pending<std::shared_ptr<ThumbnailStream>> start_artwork_download(CurlHttpClient& http, const std::string& url) {
    return std::make_unique<ArtworkDownload>(
        http.start_get(HttpGetRequest{url, kArtworkDownloadTimeout, kMaxArtworkBytes, kArtworkRedirects}));
}

}  // namespace torvel::linux_platform
