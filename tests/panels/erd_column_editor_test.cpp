// The column editor of an ERD table in a headless frame: the fields show the column types of
// the type menu whole.
#include <imgui.h>

#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "panels/erd_properties_block.hpp"
#include "panels/pane_harness.hpp"

namespace korvane {
namespace {

class ErdColumnEditor : public testing::PaneTest {
 protected:
  ErdColumnEditor() {
    document = new_document();
    table = add_element(document.model, ElementType::Artifact, "Bestelling");
    document.diagrams[0].notation = Notation::Erd;
    document.diagrams[0].add_node(table, Point{200, 200});
    body = [this] {
      ErdBlockOutput output;
      erd_table_block(document, &document.diagrams[0], table, output);
    };
  }
  Document document;
  RecordId table;
};

TEST_F(ErdColumnEditor, TheTypeFieldShowsEveryTypeOfItsMenuWhole) {
  for (const char* type : {"DECIMAL(10,2)", "VARCHAR(100)", "VARCHAR(255)", "TIMESTAMP", "INTEGER"}) {
    SCOPED_TRACE(type);
    document.model.element_mut(table)->columns = {Column{"bedrag", type, false, false, false, std::nullopt}};
    frames(2);
    const ShownItem* field = find("type 1");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->detail, type);
    const float room = field->max.x - field->min.x - 2.0f * ImGui::GetStyle().FramePadding.x;
    EXPECT_GE(room, ImGui::CalcTextSize(type).x);
  }
}

}  // namespace
}  // namespace korvane
