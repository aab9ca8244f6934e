#include "platform/linux/album_art_http.hpp"

#include <curl/curl.h>

#include <mutex>
#include <vector>

#include "core/data_folder.hpp"
#include "platform/linux/album_art_stream.hpp"

namespace torvel::linux_platform {

namespace {

class ArtworkDownload final : public PendingOperation<std::shared_ptr<ThumbnailStream>> {
public:
    explicit ArtworkDownload(const std::string& url) {
        static std::once_flag curl_ready;
        std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        m_multi = curl_multi_init();
        m_easy = curl_easy_init();
        if (!m_multi || !m_easy) {
            m_finished = true;
            return;
        }
        const std::string agent = std::string(kProductName) + "/" + kProductVersion;
        curl_easy_setopt(m_easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(m_easy, CURLOPT_MAXREDIRS, 3L);
        curl_easy_setopt(m_easy, CURLOPT_TIMEOUT_MS, static_cast<long>(kArtworkDownloadTimeout.count()));
        curl_easy_setopt(m_easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxArtworkBytes));
        curl_easy_setopt(m_easy, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_easy, CURLOPT_USERAGENT, agent.c_str());
        curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &ArtworkDownload::receive);
        curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
        curl_multi_add_handle(m_multi, m_easy);
    }

    ~ArtworkDownload() override {
        if (m_multi && m_easy) curl_multi_remove_handle(m_multi, m_easy);
        if (m_easy) curl_easy_cleanup(m_easy);
        if (m_multi) curl_multi_cleanup(m_multi);
    }

    PlatformResult<OperationStatus> status() override {
        if (!m_finished) {
            int running = 0;
            curl_multi_perform(m_multi, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
                if (message->msg == CURLMSG_DONE) {
                    m_finished = true;
                    m_succeeded = message->data.result == CURLE_OK && !m_too_large;
                }
            }
        }
        if (!m_finished) return OperationStatus::started;
        return m_succeeded ? OperationStatus::completed : OperationStatus::error;
    }

    PlatformResult<std::shared_ptr<ThumbnailStream>> results() override {
        if (!m_succeeded) return std::unexpected(PlatformError{0x80004005, "The artwork could not be downloaded"});
        return make_memory_thumbnail_stream(std::move(m_body));
    }

private:
    static size_t receive(char* data, size_t size, size_t count, void* self) {
        auto* download = static_cast<ArtworkDownload*>(self);
        const size_t bytes = size * count;
        // Servers that send no length are held to the cap here.
        if (download->m_body.size() + bytes > kMaxArtworkBytes) {
            download->m_too_large = true;
            return 0;
        }
        download->m_body.insert(download->m_body.end(), data, data + bytes);
        return bytes;
    }

    CURLM* m_multi = nullptr;
    CURL* m_easy = nullptr;
    std::vector<std::uint8_t> m_body;
    bool m_finished = false;
    bool m_succeeded = false;
    bool m_too_large = false;
};

}  // namespace

Pending<std::shared_ptr<ThumbnailStream>> start_artwork_download(const std::string& url) {
    return std::make_unique<ArtworkDownload>(url);
}

}  // namespace torvel::linux_platform
