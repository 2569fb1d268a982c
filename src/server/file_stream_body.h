#pragma once
// A response body that streams an open file from disk in large chunks. Beast's
// file_body reads 4 KiB at a time, which caps a whole-file answer at a fraction
// of what the loopback can carry; this one reads 512 KiB per write.
#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/file_posix.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

namespace vantelor {

struct FileStreamBody {
  static constexpr std::size_t kChunk = 512 * 1024;

  struct value_type {
    boost::beast::file_posix file;  // open, positioned at the first byte to send
    std::uint64_t size = 0;         // bytes to send
  };

  static std::uint64_t size(const value_type& body) { return body.size; }

  class writer {
   public:
    using const_buffers_type = boost::asio::const_buffer;

    template <bool isRequest, class Fields>
    writer(boost::beast::http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

    void init(boost::beast::error_code& ec) {
      remain_ = body_.size;
      buffer_ = std::make_unique<char[]>(kChunk);
      ec = {};
    }

    boost::optional<std::pair<const_buffers_type, bool>> get(boost::beast::error_code& ec) {
      const std::size_t amount = static_cast<std::size_t>(std::min<std::uint64_t>(remain_, kChunk));
      if (amount == 0) {
        ec = {};
        return boost::none;
      }
      const std::size_t got = body_.file.read(buffer_.get(), amount, ec);
      if (ec) return boost::none;
      if (got == 0) {  // the file got shorter while it was being sent
        ec = boost::beast::http::error::short_read;
        return boost::none;
      }
      remain_ -= got;
      return {{const_buffers_type(buffer_.get(), got), remain_ > 0}};
    }

   private:
    value_type& body_;
    std::uint64_t remain_ = 0;
    std::unique_ptr<char[]> buffer_;
  };
};

}  // namespace vantelor
