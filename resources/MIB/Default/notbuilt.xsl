<?xml version="1.0" encoding="UTF-8"?>
<!-- A page kind whose page is not built yet names itself. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/NotBuilt">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="@kind"/>
      <xsl:with-param name="body">
        <p class="note"><xsl:value-of select="$T_020"/><xsl:text> </xsl:text><xsl:value-of select="@kind"/>
          <xsl:text> (</xsl:text><xsl:value-of select="@template"/><xsl:text>)</xsl:text></p>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
