// The project file's JSON rules and records: what is accepted, what is refused,
// and the exact pretty and compact texts written back.
#include "project/project_data.h"

#include <gtest/gtest.h>

#include <string>

namespace vantelor {
namespace {

const std::string kBackground =
    R"({"type":"wallpaper","blur_amount":0,"wallpaper_id":"w1","gradient_index":2,"solid_color":"#000"})";
const std::string kCursor = R"({"show":true,"size":64,"preset_id":"default"})";
const std::string kBlur = R"({"enabled":false,"strength":0.5,"samples":8,"shutterAngle":180})";

// The 14 required keys, with one member replaced or added by the caller.
std::string minimal(const std::string& extra = "", const std::string& padding = "8") {
  return R"({"version":"1","recording_id":"r","created_at":"c","updated_at":"u","zoom_regions":[],)"
         R"("speed_regions":[],"trim_regions":[],"quick_trim_start":0,"quick_trim_end":3,"background":)" +
         kBackground + R"(,"padding":)" + padding + R"(,"border_radius":0,"cursor":)" + kCursor +
         R"(,"motion_blur":)" + kBlur + extra + "}";
}

const std::string kMinimalCompact =
    R"({"version":"1","recording_id":"r","created_at":"c","updated_at":"u","zoom_regions":[],)"
    R"("speed_regions":[],"trim_regions":[],"quick_trim_start":0.0,"quick_trim_end":3.0,"crop_region":null,)"
    R"("background":{"type":"wallpaper","blur_amount":0,"wallpaper_id":"w1","wallpaper_index":null,)"
    R"("gradient_index":2,"solid_color":"#000"},"padding":8,"border_radius":0,)"
    R"("cursor":{"show":true,"size":64,"preset_id":"default"},)"
    R"("motion_blur":{"enabled":false,"strength":0.5,"samples":8,"shutterAngle":180.0}})";

std::string nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

std::string compact_of(const std::string& text) {
  auto p = parse_project_json(text);
  return p ? write_project_json_compact(*p) : "ERROR: " + p.error();
}

TEST(ProjectJsonFloat, LaysOutDigitsByItsOwnRule) {
  const std::pair<double, const char*> cases[] = {
      {2, "2.0"},          {0.1, "0.1"},       {1e16, "1e+16"},   {0.000001, "1e-6"}, {0.00001, "0.00001"},
      {1e15, "1000000000000000.0"}, {1.5e17, "1.5e+17"}, {2.5e-7, "2.5e-7"}, {0, "0.0"}, {-3.25, "-3.25"},
      {123.456, "123.456"}, {1e300, "1e+300"}, {std::numeric_limits<double>::infinity(), "null"},
      {std::nan(""), "null"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(json_float_text(value), text) << value;
}

TEST(ProjectJsonText, StrictReaderAcceptsAndRefuses) {
  struct Case {
    std::string text;
    bool ok;
  };
  const Case cases[] = {
      {minimal(), true},
      {"  \t\r\n" + minimal() + " \n\t\r", true},
      {"\xEF\xBB\xBF" + minimal(), false},              // byte-order mark
      {minimal() + "x", false},                          // trailing text
      {minimal() + "{}", false},                         // a second value
      {minimal(R"(,"padding":8)"), false},               // a declared key twice, equal values
      {minimal(R"(,"extra":1,"extra":2)"), true},        // an undeclared key twice is skipped
      {minimal(R"(,"zoom_ease_in":1e400)"), false},      // beyond a double
      {"", false},
      {"\"text\"", false},                               // not a record
      {minimal("", "8.0"), false},                       // u32 rules
      {minimal("", "1e1"), false},
      {minimal("", "-1"), false},
      {minimal("", "-0"), false},
      {minimal("", "4294967296"), false},
      {minimal("", "4294967295"), true},
      {minimal("", "\"8\""), false},
      {minimal(R"(,"quick_trim_start":null)"), false},   // also a duplicate, refused either way
  };
  for (const auto& c : cases) {
    auto p = parse_project_json(c.text);
    EXPECT_EQ(p.ok(), c.ok) << c.text << " -> " << (p ? "ok" : p.error());
  }
}

TEST(ProjectJsonText, DepthCountsTheRecordAndSkippedValues) {
  // The record is level 1, so a value nests at most 126 more levels.
  EXPECT_TRUE(parse_project_json(minimal(R"(,"v2":)" + nested(126))));
  EXPECT_TRUE(parse_project_json(minimal(R"(,"unknown":)" + nested(126))));
  const auto deep = parse_project_json(minimal(R"(,"unknown":)" + nested(127)));
  ASSERT_FALSE(deep);
  EXPECT_NE(deep.error().find("127"), std::string::npos);
  EXPECT_FALSE(parse_project_json(minimal(R"(,"v2":)" + nested(127))));
}

TEST(ProjectJsonValue, DepthLimitMatchesTheTextReader) {
  auto value = nlohmann::ordered_json::parse(minimal(R"(,"v2":)" + nested(126)));
  EXPECT_TRUE(project_from_json_value(value));
  value["v2"] = nlohmann::ordered_json::parse(nested(127));
  EXPECT_FALSE(project_from_json_value(value));
}

TEST(ProjectJsonRecords, OptionalsAndUnknownKeysWriteBackAsDeclared) {
  const std::pair<std::string, std::string> cases[] = {
      {minimal(), kMinimalCompact},
      {minimal(R"(,"crop_region":null,"webcam":null,"text":null,"v2":null,"zoom_easing":null,"zz":[{"a":1}])"),
       kMinimalCompact},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(compact_of(in), out);
  // An empty easing text is a value, not none.
  EXPECT_NE(compact_of(minimal(R"(,"zoom_easing":"")")).find(R"("zoom_easing":"","speed_regions")"),
            std::string::npos);
}

TEST(ProjectJsonRecords, NestedRecordsAcceptAndRefuse) {
  struct Case {
    std::string extra;
    bool ok;
    std::string expect;  // text the compact answer must hold, or the error's
  };
  const std::string style = R"({"border":{"enabled":false,"width":2,"color":"#fff"},)"
                            R"("shadow":[true,20,"#00000080",0,4],"opacity":1})";
  const std::string seg = R"({"id":"s","startTime":0,"endTime":1,"visible":true,"layout":"pip-custom","style":)" + style;
  auto webcam = [&](const std::string& segment) {
    return R"(,"webcam":{"segments":[)" + segment + R"(],"defaultStyle":)" + style + R"(,"isModified":false})";
  };
  auto lane = [](const std::string& position, const std::string& in, const std::string& style_json,
                 const std::string& segments = R"(,"segments":[])") {
    return R"(,"text":{"lanes":[{"id":"l","name":"n","position":)" + position + R"(,"style":)" + style_json +
           R"(,"transitionIn":)" + in + R"(,"transitionOut":"none")" + segments + "}]}";
  };
  const std::string tstyle = R"({"fontSize":48,"fontWeight":"bold","color":"#fff","backgroundColor":null})";
  const Case cases[] = {
      {webcam(seg + "}"), true,
       R"("pipConfig":null,"splitConfig":null,"style":{"border":{"enabled":false,"width":2.0,"color":"#fff"},)"
       R"("shadow":{"enabled":true,"blur":20.0,"color":"#00000080","offsetX":0.0,"offsetY":4.0},)"
       R"("opacity":1.0},"transitionIn":null,"transitionOut":null})"},
      {webcam(seg + R"(,"transitionIn":{"type":"fade","duration":0.3,"easing":"ease"}})"), true,
       R"("transitionIn":{"type":"fade","duration":0.3,"easing":"ease","direction":null,"delay":null})"},
      {webcam(seg + R"(,"pipConfig":{"position":[1,2],"size":25,"shape":"squircle"}})"), true,
       R"("pipConfig":{"position":{"x":1.0,"y":2.0},"size":25.0,"shape":"squircle","cornerRadius":null})"},
      {webcam(seg + R"(,"pipConfig":{}})"), false, "missing field `position`"},
      {webcam(seg + R"(,"pipConfig":{"position":[1,2],"size":25,"shape":"oval"}})"), false,
       "unknown variant `oval`, expected one of `circle`, `square`, `rounded`, `squircle`"},
      {webcam(seg + R"(,"splitConfig":{"webcamSide":"right"}})"), false, "missing field `ratio`"},
      {webcam(seg + R"(,"transitionIn":{"type":"slide-up","duration":0.3,"easing":"ease"}})"), false,
       "unknown variant `slide-up`"},
      {webcam(R"({"id":"s","start_time":0})"), false, "missing field `startTime`"},
      {webcam(R"(["s",0,1,true,"full",null,null,)" + style + ",null]"), false,
       "invalid length 9, expected struct WebcamSegment with 10 elements"},
      {webcam(R"(["s",0,1,true,"full",null,null,)" + style + ",null,null]"), true, R"("layout":"full")"},
      {R"(,"webcam":{"segments":null,"defaultStyle":)" + style + R"(,"isModified":false})", false,
       "invalid type: null, expected a sequence"},
      {lane(R"("center")", R"({"fade":null})", tstyle), true,
       R"("position":"center","style":{"fontSize":48,"fontWeight":"bold","color":"#fff"},"transitionIn":"fade")"},
      {lane(R"("Top-Left")", R"("fade")", tstyle), false,
       "unknown variant `Top-Left`, expected one of `top-left`, `top-center`, `top-right`, `center-left`, "
       "`center`, `center-right`, `bottom-left`, `bottom-center`, `bottom-right`"},
      {lane(R"("center")", R"({"fade":1})", tstyle), false, "invalid type"},
      {lane(R"("center")", R"({})", tstyle), false, "invalid type"},
      {lane(R"("center")", R"({"fade":null,"none":null})", tstyle), false, "invalid type"},
      {lane(R"("center")", R"("Fade")", tstyle), false, "unknown variant `Fade`"},
      {lane(R"("center")", R"("fade")", R"({"fontSize":48.0,"fontWeight":"bold","color":"#fff"})"), false,
       "floating point `48.0`, expected u32"},
      {lane(R"("center")", R"("fade")", tstyle, ""), false, "missing field `segments`"},
      {lane(R"("center")", R"("fade")", tstyle, R"(,"segments":null)"), false, "invalid type: null"},
      {R"(,"text":{"lanes":[["l","n","center",)" + tstyle + R"(,"none","none"]]})", false,
       "invalid length 6, expected struct TextLane with 7 elements"},
      {R"(,"crop_region":{"x":0,"y":0,"width":-5,"height":1})", true, R"("width":-5.0)"},
      {R"(,"zoom_regions":[{"start_time":5,"end_time":1,"target_x":0.5,"target_y":0.5,"zoom_level":0}])", false,
       "duplicate field `zoom_regions`"},
  };
  for (const auto& c : cases) {
    const std::string out = compact_of(minimal(c.extra));
    EXPECT_EQ(!out.starts_with("ERROR"), c.ok) << c.extra << "\n -> " << out;
    EXPECT_NE(out.find(c.expect), std::string::npos) << c.extra << "\n -> " << out;
  }
}

TEST(ProjectJsonRecords, ArrayFormsAndLengths) {
  const std::string array_form =
      R"(["1","r","c","u",[],null,null,null,[],[],0,3,null,["wallpaper",0,"w1",null,2,"#000"],8,0,)"
      R"([true,64,"default"],[false,0.5,8,180],null,null,null])";
  EXPECT_EQ(compact_of(array_form), kMinimalCompact);
  std::string short_form = array_form;
  short_form.erase(short_form.rfind(",null"), 5);
  EXPECT_EQ(compact_of(short_form), "ERROR: invalid length 20, expected struct ProjectData with 21 elements");
  EXPECT_EQ(compact_of(array_form.substr(0, array_form.size() - 1) + ",null]"),
            "ERROR: invalid length 22, expected struct ProjectData with 21 elements");
}

TEST(ProjectJsonRecords, BackgroundAndMotionBlurMembers) {
  auto with = [](const std::string& background, const std::string& blur = kBlur) {
    std::string text = minimal();
    text.replace(text.find(kBackground), kBackground.size(), background);
    text.replace(text.find(kBlur), kBlur.size(), blur);
    return compact_of(text);
  };
  EXPECT_NE(with(R"(["t",4294967295,"",3,0,""])").find(R"("wallpaper_index":3,)"), std::string::npos);
  for (const char* bad : {R"(["t",0,"",3.0,0,""])", R"(["t",0,"",-1,0,""])", R"(["t",0,"",null,0])",
                          R"(["t",4294967296,"",null,0,""])", R"(["t",2.0,"",null,0,""])"}) {
    EXPECT_TRUE(with(bad).starts_with("ERROR")) << bad;
  }
  EXPECT_NE(with(kBackground, R"({"enabled":false,"strength":0.5,"samples":8,"shutter_angle":180})")
                .find("missing field `shutterAngle`"),
            std::string::npos);
  EXPECT_TRUE(with(kBackground, "[true,0.5,8]").starts_with("ERROR"));
  EXPECT_TRUE(with(kBackground, "[true,0.5,8,0.25,1]").starts_with("ERROR"));
  EXPECT_FALSE(with(kBackground, "[true,0.5,8,0.25]").starts_with("ERROR"));
}

TEST(ProjectJsonV2, SortedByKeyLastRepeatWinsKindsKept) {
  const std::string out = compact_of(minimal(R"(,"v2":{"b":1,"a":{"y":-1,"x":2.0},"b":[3,-0,1e2],"A":"s"})"));
  EXPECT_NE(out.find(R"("v2":{"A":"s","a":{"x":2.0,"y":-1},"b":[3,0,100.0]}})"), std::string::npos) << out;
}

TEST(ProjectJsonWriter, FullRecordPrettyIsStableAndReadsBack) {
  const std::string full = minimal(
      R"(,"zoom_ease_in":0.25,"zoom_easing":"ease-out-circ","crop_region":[0,0,1920,1080],)"
      R"("v2":{"k":[1,{"z":null}],"e":{}},"text":{"lanes":[]},)"
      R"("webcam":{"segments":[],"defaultStyle":[[false,0,""],{"enabled":false,"blur":0,"color":"",)"
      R"("offsetX":0,"offsetY":0},1],"isModified":true})");
  auto p = parse_project_json(full);
  ASSERT_TRUE(p) << p.error();
  const std::string pretty = write_project_json_pretty(*p);
  EXPECT_EQ(pretty, write_project_json_pretty(*p));
  EXPECT_EQ(write_project_json_compact(*p), write_project_json_compact(*p));
  EXPECT_TRUE(pretty.starts_with("{\n  \"version\": \"1\",\n  \"recording_id\": \"r\",\n"));
  EXPECT_NE(pretty.find("  \"zoom_regions\": [],\n  \"zoom_ease_in\": 0.25,\n  \"zoom_easing\""), std::string::npos);
  EXPECT_NE(pretty.find("  \"text\": {\n    \"lanes\": []\n  },\n  \"v2\": {\n    \"e\": {},\n    \"k\": [\n"
                        "      1,\n      {\n        \"z\": null\n      }\n    ]\n  }\n}"),
            std::string::npos)
      << pretty;
  EXPECT_FALSE(pretty.ends_with("\n"));
  auto again = parse_project_json(pretty);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(*again, *p);
  EXPECT_EQ(write_project_json_compact(std::nullopt), "null");
}

TEST(ProjectJsonWriter, StringEscapes) {
  auto p = parse_project_json(minimal());
  ASSERT_TRUE(p);
  p->version = std::string("q\"b\\\b\t\n\f\r\x01\x1f\xc3\xa9", 13);
  EXPECT_NE(write_project_json_compact(*p).find(R"("version":"q\"b\\\b\t\n\f\r\u0001\u001fé")"), std::string::npos);
}

}  // namespace
}  // namespace vantelor
