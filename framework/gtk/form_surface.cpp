// The form's drawing area and its accessible children, the pictures. GObject
// types: a GtkLayout subclass whose accessible is a GtkContainerAccessible
// subclass, and one AtkObject (with AtkComponent and AtkAction) per picture.
#include "form_surface.h"

#include "gobject_ref.h"

#include <gtk/gtk-a11y.h>

#include <map>

namespace {

using vcl::TControl;
using vcl::TForm;
using vcl::gtk::GObjectRef;

// ---- A picture's accessible object ------------------------------------------------

struct PictureAccessible {
  AtkObject parent;
  TControl* control;  // nullptr once the surface has gone
  GtkWidget* surface; // not owned: the surface owns this object
};
struct PictureAccessibleClass {
  AtkObjectClass parent_class;
};

void PictureComponentInit(AtkComponentIface* iface);
void PictureActionInit(AtkActionIface* iface);

G_DEFINE_TYPE_WITH_CODE(PictureAccessible, picture_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, PictureComponentInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, PictureActionInit))

PictureAccessible* AsPicture(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, picture_accessible_get_type(), PictureAccessible);
}

// ---- The surface widget and its accessible -------------------------------------------

struct Surface {
  GtkLayout parent;
  TForm* form;
  // The pictures' accessible objects, made when first asked for.
  std::map<TControl*, GObjectRef<AtkObject>>* pictures;
  // Whether anyone (a screen reader through the accessibility bus) has asked
  // for the children: until then changes are announced to nobody.
  bool childrenAsked;
};
struct SurfaceClass {
  GtkLayoutClass parent_class;
};

struct SurfaceAccessible {
  GtkContainerAccessible parent;
};
struct SurfaceAccessibleClass {
  GtkContainerAccessibleClass parent_class;
};

G_DEFINE_TYPE(SurfaceAccessible, surface_accessible, GTK_TYPE_CONTAINER_ACCESSIBLE)
G_DEFINE_TYPE(Surface, surface, GTK_TYPE_LAYOUT)

Surface* AsSurface(GtkWidget* widget) {
  return G_TYPE_CHECK_INSTANCE_CAST(widget, surface_get_type(), Surface);
}

Surface* SurfaceOfAccessible(AtkObject* accessible) {
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
  return widget != nullptr ? AsSurface(widget) : nullptr;
}

AtkRole RoleFor(vcl::TAccessibleRole role) {
  switch (role) {
  case vcl::TAccessibleRole::PushButton:
    return ATK_ROLE_PUSH_BUTTON;
  case vcl::TAccessibleRole::Picture:
    return ATK_ROLE_IMAGE;
  case vcl::TAccessibleRole::BusyIndicator:
    return ATK_ROLE_PROGRESS_BAR;
  default:
    return ATK_ROLE_UNKNOWN;
  }
}

AtkObject* PictureObject(Surface* surface, TControl* control) {
  auto& pictures = *surface->pictures;
  auto it = pictures.find(control);
  if (it != pictures.end()) {
    return it->second.Get();
  }
  auto object =
      GObjectRef<AtkObject>::Take(ATK_OBJECT(g_object_new(picture_accessible_get_type(), nullptr)));
  PictureAccessible* picture = AsPicture(object.Get());
  picture->control = control;
  picture->surface = GTK_WIDGET(surface);
  atk_object_set_role(object.Get(), RoleFor(control->AccessibleRole()));
  atk_object_set_name(object.Get(), vcl::ToUtf8(control->AccessibleName()).c_str());
  atk_object_set_description(object.Get(), vcl::ToUtf8(control->AccessibleDescription()).c_str());
  atk_object_set_parent(object.Get(), gtk_widget_get_accessible(GTK_WIDGET(surface)));
  AtkObject* raw = object.Get();
  pictures.emplace(control, std::move(object));
  return raw;
}

gint ContainerChildren(AtkObject* accessible) {
  return ATK_OBJECT_CLASS(surface_accessible_parent_class)->get_n_children(accessible);
}

gint SurfaceNChildren(AtkObject* accessible) {
  Surface* surface = SurfaceOfAccessible(accessible);
  gint children = ContainerChildren(accessible);
  if (surface != nullptr && surface->form != nullptr) {
    surface->childrenAsked = true;
    children += static_cast<gint>(surface->form->AccessiblePictures().size());
  }
  return children;
}

AtkObject* SurfaceRefChild(AtkObject* accessible, gint index) {
  gint widgets = ContainerChildren(accessible);
  if (index < widgets) {
    return ATK_OBJECT_CLASS(surface_accessible_parent_class)->ref_child(accessible, index);
  }
  Surface* surface = SurfaceOfAccessible(accessible);
  if (surface == nullptr || surface->form == nullptr) {
    return nullptr;
  }
  surface->childrenAsked = true;
  auto pictures = surface->form->AccessiblePictures();
  auto at = static_cast<std::size_t>(index - widgets);
  if (at >= pictures.size()) {
    return nullptr;
  }
  return ATK_OBJECT(g_object_ref(PictureObject(surface, pictures[at])));
}

AtkStateSet* SurfaceRefStateSet(AtkObject* accessible) {
  AtkStateSet* set = ATK_OBJECT_CLASS(surface_accessible_parent_class)->ref_state_set(accessible);
  Surface* surface = SurfaceOfAccessible(accessible);
  // The picture with the keyboard is what has the focus, not the area under it.
  if (surface != nullptr && surface->form != nullptr && surface->form->FocusedPicture()) {
    atk_state_set_remove_state(set, ATK_STATE_FOCUSED);
  }
  return set;
}

void surface_accessible_class_init(SurfaceAccessibleClass* klass) {
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_n_children = &SurfaceNChildren;
  atk->ref_child = &SurfaceRefChild;
  atk->ref_state_set = &SurfaceRefStateSet;
}
void surface_accessible_init(SurfaceAccessible*) {}

void SurfaceDispose(GObject* object) {
  Surface* surface = AsSurface(GTK_WIDGET(object));
  if (surface->pictures != nullptr) {
    for (auto& [control, picture] : *surface->pictures) {
      AsPicture(picture.Get())->control = nullptr;
      AsPicture(picture.Get())->surface = nullptr;
    }
    delete surface->pictures;
    surface->pictures = nullptr;
  }
  surface->form = nullptr;
  G_OBJECT_CLASS(surface_parent_class)->dispose(object);
}

void surface_class_init(SurfaceClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = &SurfaceDispose;
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), surface_accessible_get_type());
}
void surface_init(Surface* surface) {
  surface->form = nullptr;
  surface->childrenAsked = false;
  surface->pictures = new std::map<TControl*, GObjectRef<AtkObject>>();
}

// ---- What a picture says about itself ----------------------------------------------

gint PictureIndexInParent(AtkObject* object) {
  PictureAccessible* picture = AsPicture(object);
  if (picture->control == nullptr || picture->surface == nullptr) {
    return -1;
  }
  Surface* surface = AsSurface(picture->surface);
  gint index = ContainerChildren(gtk_widget_get_accessible(picture->surface));
  for (TControl* control : surface->form->AccessiblePictures()) {
    if (control == picture->control) {
      return index;
    }
    ++index;
  }
  return -1;
}

AtkStateSet* PictureRefStateSet(AtkObject* object) {
  AtkStateSet* set = ATK_OBJECT_CLASS(picture_accessible_parent_class)->ref_state_set(object);
  PictureAccessible* picture = AsPicture(object);
  TControl* control = picture->control;
  if (control == nullptr) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  atk_state_set_add_state(set, ATK_STATE_ENABLED);
  atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
  atk_state_set_add_state(set, ATK_STATE_VISIBLE);
  if (control->AccessibleShown()) {
    atk_state_set_add_state(set, ATK_STATE_SHOWING);
  }
  if (control->KeyboardReachable()) {
    atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
  }
  TForm* form = control->ParentForm();
  if (form != nullptr && form->FocusedPicture() == control) {
    atk_state_set_add_state(set, ATK_STATE_FOCUSED);
  }
  if (control->AccessibleBusy()) {
    atk_state_set_add_state(set, ATK_STATE_BUSY);
    atk_state_set_add_state(set, ATK_STATE_INDETERMINATE);
  }
  return set;
}

void picture_accessible_class_init(PictureAccessibleClass* klass) {
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_index_in_parent = &PictureIndexInParent;
  atk->ref_state_set = &PictureRefStateSet;
}
void picture_accessible_init(PictureAccessible* picture) {
  picture->control = nullptr;
  picture->surface = nullptr;
}

void PictureExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                    AtkCoordType coordinates) {
  *x = *y = *width = *height = -1;
  PictureAccessible* picture = AsPicture(component);
  if (picture->control == nullptr || picture->surface == nullptr ||
      !gtk_widget_get_realized(picture->surface)) {
    return;
  }
  vcl::TRect r = picture->control->ClientRectInForm();
  gint originX = 0, originY = 0;
  if (coordinates == ATK_XY_SCREEN) {
    gdk_window_get_origin(gtk_widget_get_window(picture->surface), &originX, &originY);
  } else if (coordinates == ATK_XY_WINDOW) {
    gtk_widget_translate_coordinates(picture->surface, gtk_widget_get_toplevel(picture->surface), 0,
                                     0, &originX, &originY);
  }
  *x = originX + r.Left;
  *y = originY + r.Top;
  *width = r.Width();
  *height = r.Height();
}

gboolean PictureGrabFocus(AtkComponent* component) {
  PictureAccessible* picture = AsPicture(component);
  if (picture->control == nullptr || !picture->control->KeyboardReachable()) {
    return FALSE;
  }
  TControl* control = picture->control;
  vcl::Application->Guard([control] { control->ParentForm()->FocusPicture(control); });
  return TRUE;
}

void PictureComponentInit(AtkComponentIface* iface) {
  iface->get_extents = &PictureExtents;
  iface->grab_focus = &PictureGrabFocus;
}

gint PictureNActions(AtkAction* action) {
  TControl* control = AsPicture(action)->control;
  return control != nullptr && control->HasDefaultAction() ? 1 : 0;
}

gboolean PictureDoAction(AtkAction* action, gint index) {
  TControl* control = AsPicture(action)->control;
  if (index != 0 || control == nullptr || !control->HasDefaultAction()) {
    return FALSE;
  }
  // The caller waits for the answer; the launch flow may run a modal dialog.
  vcl::Application->Guard([control] { control->PostDefaultAction(); });
  return TRUE;
}

const gchar* PictureActionName(AtkAction* action, gint index) {
  return index == 0 && PictureNActions(action) == 1 ? "click" : nullptr;
}

const gchar* PictureActionLocalizedName(AtkAction* action, gint index) {
  static const std::string name = vcl::ToUtf8(vcl::DefaultActionName);
  return index == 0 && PictureNActions(action) == 1 ? name.c_str() : nullptr;
}

void PictureActionInit(AtkActionIface* iface) {
  iface->get_n_actions = &PictureNActions;
  iface->do_action = &PictureDoAction;
  iface->get_name = &PictureActionName;
  iface->get_localized_name = &PictureActionLocalizedName;
  iface->get_description = &PictureActionLocalizedName;
}

} // namespace

namespace vcl::gtk {

GtkWidget* NewFormSurface(TForm& form) {
  GtkWidget* widget = GTK_WIDGET(g_object_new(surface_get_type(), nullptr));
  AsSurface(widget)->form = &form;
  return widget;
}

void SurfacePictureFocusChanged(GtkWidget* widget, TControl* picture) {
  Surface* surface = AsSurface(widget);
  if (picture != nullptr) {
    // A stop for the keyboard only while a picture has it: Tab in the page
    // meets no empty stop.
    gtk_widget_set_can_focus(widget, TRUE);
    gtk_widget_grab_focus(widget);
  } else {
    gtk_widget_set_can_focus(widget, FALSE);
  }
  if (!surface->childrenAsked) {
    return;
  }
  for (auto& [control, object] : *surface->pictures) {
    if (control != picture) {
      atk_object_notify_state_change(object.Get(), ATK_STATE_FOCUSED, FALSE);
    }
  }
  if (picture != nullptr) {
    atk_object_notify_state_change(PictureObject(surface, picture), ATK_STATE_FOCUSED, TRUE);
  }
}

void SurfaceAccessibleChanged(GtkWidget* widget, TControl& control) {
  Surface* surface = AsSurface(widget);
  if (!surface->childrenAsked) {
    return;
  }
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  AtkObject* object = PictureObject(surface, &control);
  // Where it stands (or stood) among the children.
  gint index = ContainerChildren(accessible);
  for (TControl* c : surface->form->Controls()) {
    if (c == &control) {
      break;
    }
    if (!c->IsWindowed() && c->AccessibleShown()) {
      ++index;
    }
  }
  bool shown = control.AccessibleShown();
  atk_object_notify_state_change(object, ATK_STATE_BUSY, control.AccessibleBusy());
  atk_object_notify_state_change(object, ATK_STATE_SHOWING, shown);
  g_signal_emit_by_name(accessible, shown ? "children-changed::add" : "children-changed::remove",
                        index, object);
}

} // namespace vcl::gtk
