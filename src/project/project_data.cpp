#include "project/project_data.h"

#include "project/project_shapes.h"

namespace vantelor {

Outcome<ProjectData> project_from_json_node(const JsonNode& node) {
  try {
    return Codec<ProjectData>::read(node);
  } catch (const RecordReadError& e) {
    return fail(e.text);
  }
}

std::string write_project_json_pretty(const ProjectData& project) {
  return write_json(Codec<ProjectData>::write(project), JsonLayout::Pretty);
}

std::string write_project_json_compact(const std::optional<ProjectData>& project) {
  if (!project) return "null";
  return write_json(Codec<ProjectData>::write(*project), JsonLayout::Compact);
}

Outcome<ProjectData> parse_project_json(std::string_view text) {
  auto tree = parse_json_text(text);
  if (!tree) return fail(tree.error());
  return project_from_json_node(*tree);
}

Outcome<ProjectData> project_from_json_value(const nlohmann::ordered_json& value) {
  auto tree = json_node_from_value(value);
  if (!tree) return fail(tree.error());
  return project_from_json_node(*tree);
}

}  // namespace vantelor
