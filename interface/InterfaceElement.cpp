/*
 * The destructor tests neither buffer, since deleting null does nothing.
 */
#include "interface/InterfaceElement.h"

CInterfaceElement::CInterfaceElement() = default;

CInterfaceElement::~CInterfaceElement()
{
    delete[] m_pText;
    delete[] m_pGlyphs;
}
