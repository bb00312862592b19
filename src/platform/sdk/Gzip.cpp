/*
 * Packs and unpacks whole buffers in memory through zlib, keeping no state between calls. Compress
 * makes a single deflate call into a buffer sized for the worst case. Decompress cannot know the
 * size of its result, so it unpacks piece by piece and checks the cap after each piece.
 */
#include "platform/sdk/Gzip.h"

#include <zlib.h>

#include <limits>

namespace {
// zlib's window bits: 15 for the largest window, plus 16 for a gzip header and trailer instead of zlib's.
constexpr int kGzipWindowBits = 15 + 16;
}  // namespace

std::optional<std::string> Gzip::Compress(std::string_view bytes) {
  // zlib counts its input in a uInt, so a longer buffer would be cut short by the cast below.
  if (bytes.size() > std::numeric_limits<uInt>::max()) return std::nullopt;
  z_stream zs{};
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return std::nullopt;
  // With room for the largest possible result, one call with Z_FINISH can end the stream; the
  // string is trimmed to the real size afterwards.
  std::string out(deflateBound(&zs, static_cast<uLong>(bytes.size())), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = static_cast<uInt>(bytes.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

std::optional<std::string> Gzip::Decompress(std::string_view gzip, std::size_t maxBytes) {
  if (gzip.size() > std::numeric_limits<uInt>::max()) return std::nullopt;
  z_stream zs{};
  if (inflateInit2(&zs, kGzipWindowBits) != Z_OK) return std::nullopt;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
  zs.avail_in = static_cast<uInt>(gzip.size());
  std::string out;
  char buffer[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(buffer);
    zs.avail_out = sizeof buffer;
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - zs.avail_out);
    // The output passes the cap by at most one buffer before this stops it. Overwriting rc also
    // refuses a stream that ended within this piece.
    if (out.size() > maxBytes) rc = Z_MEM_ERROR;
    // A full output buffer may mean that more is still to come, so only spare room with no input
    // left counts as a cut-off stream.
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) rc = Z_BUF_ERROR;  // input ended early
  }
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}
