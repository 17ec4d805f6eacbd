/* Menu command identifiers, compared by HelloProc with the low word of wParam. */
#define IDM_GREET 200
#define IDM_QUIT 201
