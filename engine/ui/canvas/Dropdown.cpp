/*
 * Keeps a chosen index into a list of options, mirrors that option's text in a caption, and builds
 * the pop-up list from plain UI objects each time it opens. Every change of value by a caller or a
 * click passes through Set, which clamps, refreshes the caption and then notifies. Show puts a
 * blocker and the list under the root canvas, and their listeners come back through Hide and
 * Choose. Hide drops both references, which is what makes IsExpanded false again.
 */
#include "engine/ui/canvas/Dropdown.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/Button.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/Toggle.h"

namespace engine::ui {

void Dropdown::set_options(std::vector<OptionData> options) {
    m_options = std::move(options);
    // Clamps the old choice to the new list and notifies if it moves: with value 4 and three new
    // options it becomes 2, and listeners receive 2.
    Set(m_value, true);
    // Needed even after Set, which returns early when the index stays the same although the text
    // at that index may be new.
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) m_options.push_back({t, nullptr});
    // The index stays put, but if the list was empty, index 0 now has a text to show.
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    m_options.clear();
    // Resets the choice directly rather than through Set, so listeners are not told.
    m_value = 0;
    RefreshShownValue();
}

void Dropdown::set_captionText(Text* text) {
    m_captionText = text;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    Text* caption = m_captionText.get();
    if (!caption) return;
    // The value is 0 when there are no options, so it has to be checked against the size before
    // indexing; the caption is then emptied.
    bool any = m_value >= 0 && m_value < static_cast<int>(m_options.size());
    caption->set_text(any ? m_options[static_cast<size_t>(m_value)].text : std::string());
}

void Dropdown::Set(int v, bool notify) {
    int last = static_cast<int>(m_options.size()) - 1;
    // With three options, 7 becomes 2 and -1 becomes 0; with none, last is -1 and the result is 0.
    int clamped = last < 0 ? 0 : v < 0 ? 0 : v > last ? last : v;
    if (clamped == m_value) return;
    m_value = clamped;
    RefreshShownValue();
    // Comes last, so a listener already sees the new value and caption.
    if (notify) m_onValueChanged.Invoke(m_value);
}

void Dropdown::Choose(int index) {
    set_value(index);
    // Runs even when the value did not change, so picking the current option also closes the list.
    Hide();
}

void Dropdown::Show() {
    if (!isActiveAndEnabled() || !IsInteractable() || IsExpanded()) return;
    Canvas* canvas = GetComponentInParent<Canvas>();
    if (!canvas) return;
    Canvas* root = canvas->rootCanvas();
    Transform* rootT = root->transform();
    // The listeners hold this handle instead of a raw pointer and test it on each call, as they
    // live on objects outside the dropdown's own hierarchy.
    Ref<Dropdown> self(this);

    // The blocker covers the canvas below the list: a click on it only hides the list.
    GameObject* blocker = GameObject::Create("Blocker", rootT);
    RectTransform* brt = RectTransform::Of(blocker);
    // Anchors at opposite corners with a zero size delta stretch the blocker over the whole root
    // canvas.
    brt->set_anchorMin(Vector2::zero);
    brt->set_anchorMax(Vector2::one);
    brt->set_sizeDelta(Vector2::zero);
    brt->set_anchoredPosition(Vector2::zero);
    blocker->AddComponent<Image>()->set_color(Color::clear);
    blocker->AddComponent<Button>()->onClick().AddListener([self] {
        if (Dropdown* d = self.get()) d->Hide();
    });
    m_blocker = blocker;

    // The list hangs below the dropdown's rectangle, as wide as it is.
    auto corners = RectTransform::Of(gameObject())->GetWorldCorners();
    // Corners 0 and 3 are the ends of the bottom edge, taken into the root's local space so the
    // list's width and position are in canvas units.
    Vector3 bottomLeft = rootT->InverseTransformPoint(corners[0]);
    Vector3 bottomRight = rootT->InverseTransformPoint(corners[3]);
    float width = bottomRight.x - bottomLeft.x;
    GameObject* list = GameObject::Create("Dropdown List", rootT);
    RectTransform* lrt = RectTransform::Of(list);
    lrt->set_anchorMin(Vector2(0.5f, 0.5f));
    lrt->set_anchorMax(Vector2(0.5f, 0.5f));
    // The pivot is the list's top left corner, so it grows downwards from the dropdown's bottom
    // edge; three options of height 20 make it 60 tall.
    lrt->set_pivot(Vector2(0.0f, 1.0f));
    lrt->set_sizeDelta(Vector2(width, m_itemHeight * static_cast<float>(m_options.size())));
    Rect rootRect = root->rectTransform()->rect();
    // The anchors sit at the root's centre, so the position is measured from there, not from the
    // root's local origin.
    lrt->set_anchoredPosition(Vector2(bottomLeft.x, bottomLeft.y) - rootRect.center());
    list->AddComponent<Image>();
    m_list = list;

    for (size_t i = 0; i < m_options.size(); ++i) {
        GameObject* item = GameObject::Create("Item " + std::to_string(i) + ": " + m_options[i].text, list->transform());
        RectTransform* irt = RectTransform::Of(item);
        irt->set_anchorMin(Vector2(0.0f, 1.0f));
        irt->set_anchorMax(Vector2(1.0f, 1.0f));
        irt->set_pivot(Vector2(0.5f, 1.0f));
        irt->set_sizeDelta(Vector2(0.0f, m_itemHeight));
        // Rows stack down from the top edge: at height 20, item 2 sits at -40.
        irt->set_anchoredPosition(Vector2(0.0f, -m_itemHeight * static_cast<float>(i)));
        item->AddComponent<Image>();
        auto* toggle = item->AddComponent<Toggle>();
        // Ticks the current option before the listener below is attached, so building the list
        // chooses nothing.
        toggle->SetIsOnWithoutNotify(static_cast<int>(i) == m_value);
        int index = static_cast<int>(i);
        // The toggle's new state is ignored: a click that unticks the current option still counts
        // as choosing it.
        toggle->onValueChanged().AddListener([self, index](bool) {
            if (Dropdown* d = self.get()) d->Choose(index);
        });
        GameObject* label = GameObject::Create("Item Label", item->transform());
        RectTransform* trt = RectTransform::Of(label);
        trt->set_anchorMin(Vector2::zero);
        trt->set_anchorMax(Vector2::one);
        trt->set_sizeDelta(Vector2::zero);
        trt->set_anchoredPosition(Vector2::zero);
        auto* text = label->AddComponent<Text>();
        text->set_text(m_options[i].text);
        text->set_raycastTarget(false);
    }
}

void Dropdown::Hide() {
    // Hidden at once, destroyed at the end of the frame: the hiding click's handlers are still
    // running on these objects.
    for (Ref<GameObject>* held : {&m_list, &m_blocker}) {
        if (GameObject* go = held->get()) {
            // Both objects may already be gone or never have been made; the null check makes
            // repeated calls do nothing.
            go->SetActive(false);
            Object::Destroy(go);
        }
        *held = nullptr;
    }
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Show();
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }
void Dropdown::OnCancel(BaseEventData&) { Hide(); }

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // The list and blocker hang under the root canvas, not under this object, so they would stay
    // up if the dropdown were disabled without this.
    Hide();
}

}  // namespace engine::ui
