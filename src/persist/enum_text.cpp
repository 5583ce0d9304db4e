/*
 * Writes a relationship type as JSON or as settings notation, and reads it back from either. Each
 * writer switches on the type's code: Access and Association put their payload beside the name,
 * the others are the bare name. Each reader first has the variant's name looked up in the kind
 * table, turns the index into a kind, and then checks the payload that came with it against what
 * that kind needs. A reader assigns its result only once everything has been accepted, so after an
 * error the caller's value is as it was.
 */
#include "persist/enum_text.hpp"

#include "persist/json_key.hpp"
#include "persist/text_position.hpp"

namespace korvane {

namespace {

constexpr std::string_view kAssociationPayload = "struct variant RelationshipType::Association";

// Both readers cast an index in this table straight to a Kind, so the names must stay in the order
// of the enumeration's codes.
const auto& kKindNames = EnumNames<RelationshipType::Kind>::names;

// Both readers use this to refuse a bare name that needs a payload. A kind that gains one must be
// added here and in both writers' switches, or it is written without its payload.
bool has_payload(RelationshipType::Kind kind) {
  return kind == RelationshipType::Access || kind == RelationshipType::Association;
}

// Meant for kinds that has_payload accepts: anything but Access gets the text about Association.
std::string_view payload_expectation(RelationshipType::Kind kind) {
  return kind == RelationshipType::Access
             ? R"(de variant Access met een AccessKind, zoals {"Access":"Read"})"
             : R"(de variant Association met directed, zoals {"Association":{"directed":true}})";
}

Status read_association_payload(const JsonValue& payload, RelationshipType& out) {
  static constexpr JsonRecord kPayload{kAssociationPayload, 1};
  bool directed = false;
  if (Status status = read_record(payload, kPayload, {required_field<read_json_bool>("directed", directed)});
      !status) {
    return status;
  }
  out = RelationshipType::association(directed);
  return {};
}

}  // namespace

Error unknown_variant_error(std::string_view text, std::string_view type_name,
                            std::span<const std::string_view> names) {
  return Error{"onbekende variant " + quoted_for_message(text) + " van " + std::string(type_name) + ", verwacht " +
               listed_names(names)};
}

void write_relationship_type_json(JsonWriter& writer, RelationshipType type) {
  switch (type.code) {
    case RelationshipType::Access:
      writer.begin_object();
      put_key<"Access">(writer);
      writer.string(variant_name(type.access_kind()));
      writer.end_object();
      return;
    case RelationshipType::Association:
      writer.begin_object();
      put_key<"Association">(writer);
      writer.begin_object();
      put_key<"directed">(writer);
      writer.boolean(type.directed());
      writer.end_object();
      writer.end_object();
      return;
    default: writer.string(variant_name(type)); return;
  }
}

Status read_relationship_type(const JsonValue& value, RelationshipType& out) {
  JsonVariant variant;
  if (Status status = read_json_variant(value, kKindNames, EnumNames<RelationshipType::Kind>::expecting, variant);
      !status) {
    return status;
  }
  const auto kind = static_cast<RelationshipType::Kind>(variant.index);
  // No payload means the name stood alone as a string. {"Serving":null} does have one, a JSON
  // null, and goes on to the switch below.
  if (variant.payload == nullptr) {
    if (has_payload(kind)) return json_invalid_value(value, payload_expectation(kind));
    out = RelationshipType(kind);
    return {};
  }
  const JsonValue& payload = *variant.payload;
  switch (kind) {
    case RelationshipType::Access: {
      AccessKind access = AccessKind::Access;
      if (Status status = read_enum_json(payload, access); !status) return status;
      out = RelationshipType::access(access);
      return {};
    }
    case RelationshipType::Association: return read_association_payload(payload, out);
    default:
      // A kind without payload may still come as an object: {"Serving":null} and {"Serving":{}}
      // both give Serving, while {"Serving":1} or {"Serving":[]} is refused with the error placed
      // on the payload.
      if (!payload.is_null() && !(payload.is_object() && payload.size() == 0)) {
        return json_invalid_type(payload, "null of een leeg object");
      }
      out = RelationshipType(kind);
      return {};
  }
}

void write_relationship_type_settings(NotationWriter& writer, RelationshipType type) {
  switch (type.code) {
    case RelationshipType::Access:
      writer.begin_tuple("Access");
      writer.word(variant_name(type.access_kind()));
      writer.end_tuple();
      return;
    case RelationshipType::Association:
      writer.begin_record("Association");
      writer.field("directed");
      writer.boolean(type.directed());
      writer.end_record();
      return;
    default: writer.word(variant_name(type)); return;
  }
}

Status read_relationship_type_settings(const NotationValue& value, RelationshipType& out) {
  NotationVariant variant;
  if (Status status = read_notation_variant(value, EnumNames<RelationshipType::Kind>::type_name, kKindNames, variant);
      !status) {
    return status;
  }
  const auto kind = static_cast<RelationshipType::Kind>(variant.index);
  // Stricter than the JSON reader: here a kind without payload may not carry one at all, not even
  // an empty one.
  if (!has_payload(kind)) {
    if (variant.payload != nullptr) return notation_invalid_type(value, "het woord " + std::string(kKindNames[kind]));
    out = RelationshipType(kind);
    return {};
  }
  if (variant.payload == nullptr) return notation_invalid_value(value, payload_expectation(kind));
  const NotationValue& payload = *variant.payload;
  if (kind == RelationshipType::Access) {
    // The count is checked before items[0] is read: Access(Read) has one item and passes,
    // Access(Read, Write) has two and is refused.
    if (payload.kind != NotationKind::Tuple || payload.items.size() != 1) {
      return notation_invalid_type(payload, "Access met één AccessKind, zoals Access(Read)");
    }
    AccessKind access = AccessKind::Access;
    if (Status status = read_settings_enum(payload.items[0], access); !status) return status;
    out = RelationshipType::access(access);
    return {};
  }
  bool directed = false;
  if (Status status = read_notation_record(payload, "Association",
                                           {korvane::required_field<read_notation_bool>("directed", directed)});
      !status) {
    return status;
  }
  out = RelationshipType::association(directed);
  return {};
}

}  // namespace korvane
