/*
 * Builds the index by sorting record numbers on their keys, keeping the inverse map alongside;
 * file_image then writes the header and the entries in that sorted order.
 */
#include "runtime/key_index.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "runtime/dbf_format.h"

namespace lexomat {

KeyIndex::KeyIndex(int key_field, std::size_t key_length, std::string keys)
    : key_field_(key_field), key_length_(key_length), keys_(std::move(keys)) {
  // A key length of zero gives an empty index instead of dividing by zero; a trailing partial key
  // is dropped.
  std::size_t count = key_length_ == 0 ? 0 : keys_.size() / key_length_;
  order_.resize(count);
  // Record numbers start at 1, so each key sits at (record - 1) * length in keys_.
  std::iota(order_.begin(), order_.end(), 1u);
  // memcmp compares as unsigned char; the stable sort keeps equal keys in record order.
  const char* base = keys_.data();
  std::size_t length = key_length_;
  std::stable_sort(order_.begin(), order_.end(), [base, length](std::uint32_t a, std::uint32_t b) {
    return std::memcmp(base + (a - 1) * length, base + (b - 1) * length, length) < 0;
  });
  positions_.resize(count);
  for (std::uint32_t position = 0; position < count; ++position) {
    // positions_ inverts order_: keys "b","a" give order_ {2,1} and positions_ {1,0}.
    positions_[order_[position] - 1] = position;
  }
}

std::string KeyIndex::file_image() const {
  // Each entry takes four bytes of record number plus the key.
  std::string image(kFileHeaderSize + order_.size() * (4 + key_length_), '\0');
  char* out = image.data();
  std::memcpy(out, kMagic.data(), kMagic.size());
  dbf::put_u32(out + kKeyLengthAt, static_cast<std::uint32_t>(key_length_));
  dbf::put_u32(out + kKeyFieldAt, static_cast<std::uint32_t>(key_field_));
  dbf::put_u32(out + kCountAt, size());
  out += kFileHeaderSize;
  for (std::uint32_t record : order_) {
    dbf::put_u32(out, record);
    std::memcpy(out + 4, keys_.data() + (record - 1) * key_length_, key_length_);
    out += 4 + key_length_;
  }
  return image;
}

}  // namespace lexomat
