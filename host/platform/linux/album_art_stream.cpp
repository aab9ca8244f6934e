#include "platform/linux/album_art_stream.hpp"

#include <algorithm>

namespace torvel::linux_platform {

namespace {

class ReadyCount final : public PendingOperation<std::uint32_t> {
public:
    explicit ReadyCount(std::uint32_t count) : m_count(count) {}
    PlatformResult<OperationStatus> status() override { return OperationStatus::completed; }
    PlatformResult<std::uint32_t> results() override { return m_count; }

private:
    std::uint32_t m_count;
};

class MemoryReader final : public ThumbnailReader {
public:
    explicit MemoryReader(std::shared_ptr<const std::vector<std::uint8_t>> bytes) : m_bytes(std::move(bytes)) {}

    PlatformResult<void> set_read_ahead() override { return {}; }

    PlatformResult<Pending<std::uint32_t>> load(std::uint32_t count) override {
        m_loaded = static_cast<std::uint32_t>(std::min<std::size_t>(count, m_bytes->size()));
        return std::make_unique<ReadyCount>(m_loaded);
    }

    PlatformResult<std::vector<std::uint8_t>> read_bytes(std::uint32_t count) override {
        const std::size_t take = std::min<std::size_t>(count, m_loaded);
        return std::vector<std::uint8_t>(m_bytes->begin(), m_bytes->begin() + static_cast<std::ptrdiff_t>(take));
    }

private:
    std::shared_ptr<const std::vector<std::uint8_t>> m_bytes;
    std::uint32_t m_loaded = 0;
};

class MemoryStream final : public ThumbnailStream {
public:
    explicit MemoryStream(std::vector<std::uint8_t> bytes)
        : m_bytes(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))) {}

    PlatformResult<std::uint64_t> size() override { return m_bytes->size(); }
    PlatformResult<std::shared_ptr<ThumbnailReader>> create_reader() override {
        return std::make_shared<MemoryReader>(m_bytes);
    }

private:
    std::shared_ptr<const std::vector<std::uint8_t>> m_bytes;
};

class ReadyStream final : public PendingOperation<std::shared_ptr<ThumbnailStream>> {
public:
    explicit ReadyStream(PlatformResult<std::shared_ptr<ThumbnailStream>> stream) : m_stream(std::move(stream)) {}
    PlatformResult<OperationStatus> status() override { return OperationStatus::completed; }
    PlatformResult<std::shared_ptr<ThumbnailStream>> results() override { return m_stream; }

private:
    PlatformResult<std::shared_ptr<ThumbnailStream>> m_stream;
};

}  // namespace

std::shared_ptr<ThumbnailStream> make_memory_thumbnail_stream(std::vector<std::uint8_t> bytes) {
    return std::make_shared<MemoryStream>(std::move(bytes));
}

Pending<std::shared_ptr<ThumbnailStream>> ready_thumbnail(PlatformResult<std::shared_ptr<ThumbnailStream>> stream) {
    return std::make_unique<ReadyStream>(std::move(stream));
}

}  // namespace torvel::linux_platform
