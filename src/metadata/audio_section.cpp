#include "metadata/record_reader.h"
#include "metadata/sections.h"

#include <array>

namespace vantelor {

namespace {

constexpr std::array<FieldSpec, 3> kAudioDataFields{
    {{"system_audio", Presence::Required}, {"microphone", Presence::Required}, {"tracks", Presence::Optional}}};
constexpr std::array<FieldSpec, 4> kAudioTrackFields{{{"id", Presence::Required},
                                                      {"type", Presence::Required},
                                                      {"sample_rate", Presence::Required},
                                                      {"channels", Presence::Required}}};
constexpr std::array<const char*, 2> kAudioTrackTypeNames{"system", "microphone"};

}  // namespace

void encode_audio_track_info(MsgpackWriter& w, const AudioTrackInfo& v) {
  w.map(4);
  w.key("id");
  w.str(v.id);
  w.key("type");
  w.str(kAudioTrackTypeNames[static_cast<std::size_t>(v.type)]);
  w.key("sample_rate");
  w.uinteger(v.sample_rate);
  w.key("channels");
  w.uinteger(v.channels);
}

void encode_audio_data(MsgpackWriter& w, const AudioData& v) {
  w.map(v.tracks ? 3 : 2);
  w.key("system_audio");
  w.boolean(v.system_audio);
  w.key("microphone");
  w.boolean(v.microphone);
  if (v.tracks) {
    w.key("tracks");
    w.array(static_cast<std::uint32_t>(v.tracks->size()));
    for (const AudioTrackInfo& t : *v.tracks) encode_audio_track_info(w, t);
  }
}

AudioTrackType decode_audio_track_type(MsgpackReader& r, const MsgHead& head) {
  return static_cast<AudioTrackType>(read_variant(r, head, kAudioTrackTypeNames, "enum AudioTrackType"));
}

AudioTrackInfo decode_audio_track_info(MsgpackReader& r, const MsgHead& head) {
  AudioTrackInfo out;
  read_record(r, head, {"struct AudioTrackInfo", kAudioTrackFields}, [&](std::size_t i, const MsgHead& h) {
    switch (i) {
      case 0: out.id = read_text(h); break;
      case 1: out.type = decode_audio_track_type(r, h); break;
      case 2: out.sample_rate = static_cast<std::uint32_t>(read_unsigned(h, 4294967295u, "u32")); break;
      case 3: out.channels = static_cast<std::uint8_t>(read_unsigned(h, 255, "u8")); break;
    }
  });
  return out;
}

std::optional<AudioData> decode_audio_data(MsgpackReader& r, const MsgHead& head) {
  if (head.kind == MsgKind::Nil) return std::nullopt;
  AudioData out;
  read_record(r, head, {"struct AudioData", kAudioDataFields}, [&](std::size_t i, const MsgHead& h) {
    switch (i) {
      case 0: out.system_audio = read_bool(h); break;
      case 1: out.microphone = read_bool(h); break;
      case 2:
        if (h.kind == MsgKind::Nil) {
          out.tracks.reset();
        } else {
          out.tracks =
              read_list<AudioTrackInfo>(r, h, [&](const MsgHead& e) { return decode_audio_track_info(r, e); });
        }
        break;
    }
  });
  return out;
}

}  // namespace vantelor
