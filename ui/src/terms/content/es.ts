import { terms } from './types';

export const es = terms('14 de octubre de 2025', [
  ['Términos de servicio de Vantelor', 'Estos términos rigen el uso de Vantelor, una aplicación de escritorio para grabar, editar y exportar vídeos de pantalla. Al elegir «Acepto», usted los acepta.'],
  ['Artículo 1 (Definiciones)', '«Servicio» es la aplicación Vantelor y sus actualizaciones; «Usuario», quien la instala o la usa; «Contenido», las grabaciones y archivos que un Usuario crea con ella.'],
  ['Artículo 2 (Aceptación y cambios)', 'Podemos modificar estos términos. Los términos modificados se aplican desde su publicación y seguir usando el Servicio implica aceptarlos.'],
  ['Artículo 3 (Licencia de uso)', 'Le concedemos una licencia personal, no exclusiva e intransferible para instalar y usar el Servicio en dispositivos de su propiedad o bajo su control.'],
  ['Artículo 4 (Sus grabaciones)', 'Sus grabaciones permanecen en su dispositivo y le pertenecen. No las recibimos a menos que usted decida enviárnoslas.'],
  ['Artículo 5 (Uso lícito)', 'No debe usar el Servicio para grabar personas, reuniones u obras sin el consentimiento o los derechos que exige la ley.'],
  ['Artículo 6 (Conductas prohibidas)', 'No debe aplicar ingeniería inversa, revender ni redistribuir el Servicio salvo donde la ley lo permita, ni usarlo para dañar a otros o a sus sistemas.'],
  ['Artículo 7 (Privacidad)', 'El Servicio envía estadísticas de uso anónimas e informes de errores para ayudarnos a mejorarlo. Nunca contienen sus grabaciones.'],
  ['Artículo 8 (Actualizaciones)', 'El Servicio puede buscar e instalar actualizaciones. Algunas pueden ser necesarias para seguir usándolo.'],
  ['Artículo 9 (Componentes de código abierto)', 'Partes del Servicio son software de código abierto con sus propias licencias, que se enumeran en la ventana Configuración.'],
  ['Artículo 10 (Soporte y contacto)', 'Puede contactarnos mediante el formulario de la ventana Configuración. Respondemos por correo electrónico.'],
  ['Artículo 11 (Exención de garantías)', 'El Servicio se ofrece «tal cual», sin garantías de ningún tipo, en la medida en que la ley lo permita.'],
  ['Artículo 12 (Limitación de responsabilidad)', 'En la medida en que la ley lo permita, no respondemos por grabaciones, datos o beneficios perdidos, ni por daños indirectos derivados del uso del Servicio.'],
  ['Artículo 13 (Terminación)', 'Puede dejar de usar el Servicio en cualquier momento desinstalándolo. Podemos cancelar su licencia si incumple estos términos.'],
  ['Artículo 14 (Ley aplicable)', 'Estos términos se rigen por las leyes del lugar donde está establecido el proveedor, sin considerar las normas de conflicto de leyes.'],
  ['Artículo 15 (Disposiciones varias)', 'Si alguna disposición resulta inaplicable, las demás siguen vigentes. Estos términos son el acuerdo completo entre usted y nosotros sobre el Servicio.'],
]);
