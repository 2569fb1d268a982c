import { terms } from './types';

export const it = terms('14 ottobre 2025', [
  ["Termini di servizio di Vantelor", "Questi termini regolano l'uso di Vantelor, un'applicazione desktop per registrare, modificare ed esportare video dello schermo. Scegliendo «Accetto» li accetti."],
  ['Articolo 1 (Definizioni)', "«Servizio» indica l'applicazione Vantelor e i suoi aggiornamenti; «Utente» chiunque la installi o la usi; «Contenuti» le registrazioni e i file che un Utente crea con essa."],
  ['Articolo 2 (Accettazione e modifiche)', "Possiamo modificare questi termini. I termini modificati valgono dalla pubblicazione e continuare a usare il Servizio significa accettarli."],
  ["Articolo 3 (Licenza d'uso)", "Ti concediamo una licenza personale, non esclusiva e non trasferibile per installare e usare il Servizio sui dispositivi che possiedi o controlli."],
  ['Articolo 4 (Le tue registrazioni)', "Le tue registrazioni restano sul tuo dispositivo e ti appartengono. Non le riceviamo, a meno che tu non scelga di inviarcele."],
  ['Articolo 5 (Uso lecito)', "Non devi usare il Servizio per registrare persone, riunioni o opere senza il consenso o i diritti richiesti dalla legge."],
  ['Articolo 6 (Condotte vietate)', "Non devi decompilare, rivendere o ridistribuire il Servizio salvo dove la legge lo consente, né usarlo per danneggiare altri o i loro sistemi."],
  ['Articolo 7 (Privacy)', "Il Servizio invia statistiche d'uso anonime e segnalazioni di arresti anomali per aiutarci a migliorarlo. Non contengono mai le tue registrazioni."],
  ['Articolo 8 (Aggiornamenti)', "Il Servizio può cercare e installare aggiornamenti. Alcuni possono essere necessari per continuare a usarlo."],
  ['Articolo 9 (Componenti open source)', "Parti del Servizio sono software open source con licenze proprie, elencate nella finestra Impostazioni."],
  ['Articolo 10 (Assistenza e contatti)', "Puoi contattarci tramite il modulo nella finestra Impostazioni. Rispondiamo via e-mail."],
  ['Articolo 11 (Esclusione di garanzie)', "Il Servizio è fornito «così com'è», senza garanzie di alcun tipo, nei limiti consentiti dalla legge."],
  ['Articolo 12 (Limitazione di responsabilità)', "Nei limiti consentiti dalla legge, non rispondiamo di registrazioni, dati o profitti persi, né di danni indiretti derivanti dall'uso del Servizio."],
  ['Articolo 13 (Cessazione)', "Puoi smettere di usare il Servizio in qualsiasi momento disinstallandolo. Possiamo revocare la tua licenza se violi questi termini."],
  ['Articolo 14 (Legge applicabile)', "Questi termini sono regolati dalle leggi del luogo in cui ha sede il fornitore, senza riguardo alle norme sul conflitto di leggi."],
  ['Articolo 15 (Disposizioni varie)', "Se una disposizione risulta inapplicabile, le altre restano valide. Questi termini costituiscono l'intero accordo tra te e noi sul Servizio."],
]);
