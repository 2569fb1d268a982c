import { terms } from './types';

export const pt = terms('14 de outubro de 2025', [
  ['Termos de Serviço do Vantelor', 'Estes termos regem o uso do Vantelor, um aplicativo de desktop para gravar, editar e exportar vídeos de tela. Ao escolher "Eu concordo", você os aceita.'],
  ['Artigo 1 (Definições)', '"Serviço" é o aplicativo Vantelor e suas atualizações; "Usuário" é quem o instala ou usa; "Conteúdo" são as gravações e arquivos que um Usuário cria com ele.'],
  ['Artigo 2 (Aceitação e alterações)', 'Podemos alterar estes termos. Os termos alterados valem a partir da publicação, e continuar usando o Serviço significa aceitá-los.'],
  ['Artigo 3 (Licença de uso)', 'Concedemos a você uma licença pessoal, não exclusiva e intransferível para instalar e usar o Serviço em dispositivos que você possui ou controla.'],
  ['Artigo 4 (Suas gravações)', 'Suas gravações ficam no seu dispositivo e pertencem a você. Não as recebemos, a menos que você decida enviá-las.'],
  ['Artigo 5 (Uso lícito)', 'Você não deve usar o Serviço para gravar pessoas, reuniões ou obras sem o consentimento ou os direitos que a lei exige.'],
  ['Artigo 6 (Condutas proibidas)', 'Você não deve fazer engenharia reversa, revender ou redistribuir o Serviço, exceto onde a lei permitir, nem usá-lo para prejudicar outras pessoas ou seus sistemas.'],
  ['Artigo 7 (Privacidade)', 'O Serviço envia estatísticas de uso anônimas e relatórios de falhas para nos ajudar a melhorá-lo. Eles nunca contêm suas gravações.'],
  ['Artigo 8 (Atualizações)', 'O Serviço pode procurar e instalar atualizações. Algumas podem ser necessárias para continuar a usá-lo.'],
  ['Artigo 9 (Componentes de código aberto)', 'Partes do Serviço são software de código aberto com licenças próprias, listadas na janela Configurações.'],
  ['Artigo 10 (Suporte e contato)', 'Você pode falar conosco pelo formulário de contato na janela Configurações. Respondemos por e-mail.'],
  ['Artigo 11 (Isenção de garantias)', 'O Serviço é fornecido "no estado em que se encontra", sem garantias de qualquer tipo, na medida permitida por lei.'],
  ['Artigo 12 (Limitação de responsabilidade)', 'Na medida permitida por lei, não nos responsabilizamos por gravações, dados ou lucros perdidos, nem por danos indiretos decorrentes do uso do Serviço.'],
  ['Artigo 13 (Rescisão)', 'Você pode parar de usar o Serviço a qualquer momento, desinstalando-o. Podemos encerrar sua licença se você violar estes termos.'],
  ['Artigo 14 (Lei aplicável)', 'Estes termos são regidos pelas leis do local onde o fornecedor está estabelecido, sem considerar regras de conflito de leis.'],
  ['Artigo 15 (Disposições gerais)', 'Se alguma disposição for considerada inexequível, as demais continuam em vigor. Estes termos são o acordo integral entre você e nós sobre o Serviço.'],
]);
