// The areas widgets are placed in: a GtkLayout whose children are kept in a
// list of our own, in order, with an index by widget. GtkLayout appends each
// child to the end of a plain list and finds one to move or remove by walking
// it, so filling an area of N widgets, as the resource browser does, cost N
// squared.
#include <list>
#include <unordered_map>
#include <utility>

#include "toolkit/internal.h"

namespace tk::detail {
namespace {

struct AreaChild {
  GtkWidget* widget;
  int x, y;
};

struct Children {
  std::list<AreaChild> order;  // as placed: later ones are drawn over earlier ones
  std::unordered_map<GtkWidget*, std::list<AreaChild>::iterator> by_widget;
};

struct QuillopArea {
  GtkLayout layout;
  Children* children;
};

struct QuillopAreaClass {
  GtkLayoutClass parent_class;
};

G_DEFINE_TYPE(QuillopArea, quillop_area, GTK_TYPE_LAYOUT)

Children& children_of(gpointer area) {
  return *G_TYPE_CHECK_INSTANCE_CAST(area, quillop_area_get_type(), QuillopArea)->children;
}

// The record of a child placed by us; nullptr for one GTK placed itself.
AreaChild* placed(gpointer area, GtkWidget* child) {
  Children& children = children_of(area);
  auto found = children.by_widget.find(child);
  return found == children.by_widget.end() ? nullptr : &*found->second;
}

GtkWidgetClass* parent_widget_class() { return GTK_WIDGET_CLASS(quillop_area_parent_class); }
GtkContainerClass* parent_container_class() { return GTK_CONTAINER_CLASS(quillop_area_parent_class); }

// What GtkLayout does for the children of its own list (which stays empty
// but for widgets placed by GTK itself), done for ours.

void area_realize(GtkWidget* area) {
  parent_widget_class()->realize(area);
  for (const AreaChild& c : children_of(area).order)
    gtk_widget_set_parent_window(c.widget, GTK_LAYOUT(area)->bin_window);
}

void area_map(GtkWidget* area) {
  // The children first, as GtkLayout maps them before showing its windows.
  gtk_widget_set_mapped(area, TRUE);
  for (const AreaChild& c : children_of(area).order)
    if (gtk_widget_get_visible(c.widget) && !gtk_widget_get_mapped(c.widget)) gtk_widget_map(c.widget);
  parent_widget_class()->map(area);
}

void area_size_request(GtkWidget* area, GtkRequisition* requisition) {
  parent_widget_class()->size_request(area, requisition);
  for (const AreaChild& c : children_of(area).order) {
    GtkRequisition ignored;
    gtk_widget_size_request(c.widget, &ignored);
  }
}

void area_size_allocate(GtkWidget* area, GtkAllocation* allocation) {
  parent_widget_class()->size_allocate(area, allocation);
  for (const AreaChild& c : children_of(area).order) {
    GtkRequisition r;
    gtk_widget_get_child_requisition(c.widget, &r);
    GtkAllocation a = {c.x, c.y, r.width, r.height};
    gtk_widget_size_allocate(c.widget, &a);
  }
}

void area_add(GtkContainer* area, GtkWidget* child) { area_put(GTK_WIDGET(area), child, 0, 0); }

void area_remove(GtkContainer* area, GtkWidget* child) {
  Children& children = children_of(area);
  if (!children.by_widget.count(child)) {
    parent_container_class()->remove(area, child);
    return;
  }
  gtk_widget_unparent(child);
  // Found again: unparenting runs handlers that may have changed the list.
  auto found = children.by_widget.find(child);
  if (found == children.by_widget.end()) return;
  children.order.erase(found->second);
  children.by_widget.erase(found);
}

void area_forall(GtkContainer* area, gboolean internals, GtkCallback callback, gpointer data) {
  parent_container_class()->forall(area, internals, callback, data);
  std::list<AreaChild>& order = children_of(area).order;
  // The callback may remove the child it is given (destroying does).
  for (auto it = order.begin(); it != order.end();) {
    GtkWidget* child = (it++)->widget;
    callback(child, data);
  }
}

// The children's "x" and "y", which GtkLayout would look up in its own list.
enum { kChildX = 1, kChildY };

void area_set_child_property(GtkContainer* area, GtkWidget* child, guint id, const GValue* value,
                             GParamSpec* spec) {
  const AreaChild* c = placed(area, child);
  if (!c) return parent_container_class()->set_child_property(area, child, id, value, spec);
  const int v = g_value_get_int(value);
  area_move(GTK_WIDGET(area), child, id == kChildX ? v : c->x, id == kChildY ? v : c->y);
}

void area_get_child_property(GtkContainer* area, GtkWidget* child, guint id, GValue* value,
                             GParamSpec* spec) {
  const AreaChild* c = placed(area, child);
  if (!c) return parent_container_class()->get_child_property(area, child, id, value, spec);
  g_value_set_int(value, id == kChildX ? c->x : c->y);
}

void area_finalize(GObject* area) {
  delete G_TYPE_CHECK_INSTANCE_CAST(area, quillop_area_get_type(), QuillopArea)->children;
  G_OBJECT_CLASS(quillop_area_parent_class)->finalize(area);
}

void quillop_area_init(QuillopArea* area) { area->children = new Children; }

void quillop_area_class_init(QuillopAreaClass* c) {
  G_OBJECT_CLASS(c)->finalize = area_finalize;
  GtkWidgetClass* w = GTK_WIDGET_CLASS(c);
  w->realize = area_realize;
  w->map = area_map;
  w->size_request = area_size_request;
  w->size_allocate = area_size_allocate;
  GtkContainerClass* k = GTK_CONTAINER_CLASS(c);
  k->add = area_add;
  k->remove = area_remove;
  k->forall = area_forall;
  k->set_child_property = area_set_child_property;
  k->get_child_property = area_get_child_property;
  for (auto [id, name] : {std::pair{kChildX, "x"}, std::pair{kChildY, "y"}})
    gtk_container_class_install_child_property(
        k, id, g_param_spec_int(name, name, name, G_MININT, G_MAXINT, 0, G_PARAM_READWRITE));
}

}  // namespace

GtkWidget* area_new() { return GTK_WIDGET(g_object_new(quillop_area_get_type(), nullptr)); }

void area_put(GtkWidget* area, GtkWidget* child, int x, int y) {
  Children& children = children_of(area);
  children.by_widget[child] = children.order.insert(children.order.end(), AreaChild{child, x, y});
  if (gtk_widget_get_realized(area)) gtk_widget_set_parent_window(child, GTK_LAYOUT(area)->bin_window);
  gtk_widget_set_parent(child, area);
}

void area_move(GtkWidget* area, GtkWidget* child, int x, int y) {
  AreaChild* c = placed(area, child);
  if (!c) return;
  c->x = x;
  c->y = y;
  if (gtk_widget_get_visible(child) && gtk_widget_get_visible(area)) gtk_widget_queue_resize(child);
}

}  // namespace tk::detail
