#include "interface/InterfaceWindow.h"

CInterfaceWindow::~CInterfaceWindow()
{
    for (CInterfaceElement* element : m_Elements)
        delete element;
}

void CInterfaceWindow::Move(int x, int y)
{
    const int dx = x - m_X, dy = y - m_Y;
    m_X = x;
    m_Y = y;
    for (CInterfaceElement* element : m_Elements) {
        element->m_X += dx;
        element->m_Y += dy;
        // The text area travels with its element, so a moved label or box still draws its text
        // where it stands.
        element->m_TextRect.left += dx;
        element->m_TextRect.right += dx;
        element->m_TextRect.top += dy;
        element->m_TextRect.bottom += dy;
    }
}
